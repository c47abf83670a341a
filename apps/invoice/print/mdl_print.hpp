// Character-grid printing of the invoice: every text and ruled line of an
// invoice is placed at a column and row of a grid laid over the printer page.
// The grid (row height, column width, left and top margin, in twips) is set
// by the caller before printing and kept for the process. Every operation
// works on printer::Device() in twips and returns false when the printer
// refused or failed; the grid then stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/records/invoice_layout.hpp"

namespace seplin {

namespace invoice {

// A font description. A blank name or a size of 0 or less keeps the
// printer's current name or size.
struct Typ_PrintFont {
  std::string FontName;
  bool FontBold = false;
  bool FontItalic = false;
  float FontSize = 0;
  bool FontStrikethru = false;
  bool FontUnderline = false;
};

// Whether the printer follows the system default printer.
bool Fnc_SetTrackDefault(bool track);
// The installed printer named exactly `deviceName` becomes current.
bool Fnc_SelectPrinter(const std::string& deviceName);

// Row height = height of "A" in heightFont, column width = width of "A" in
// widthFont; the printer keeps widthFont.
bool Fnc_SetGridByFont(const Typ_PrintFont& heightFont, const Typ_PrintFont& widthFont);
bool Fnc_SetGridRowHeight(float height);
bool Fnc_SetGridColWidth(float width);
bool Fnc_SetGridMargin(float top, float left);
bool Fnc_GetGridMetrics(float& rowHeight, float& colWidth, float& leftMargin, float& topMargin);

bool Fnc_SetPrintFont(const Typ_PrintFont& font);
// Name (when not blank), bold, size (when above 0) and underline of a
// layout item; italic and strikethrough off.
bool Fnc_SetItemFont(const Typ_SeikyuItem& item);

// The text with its top edge at column x, row y; a size other than 0 prints
// in that size and puts the previous size back.
bool Fnc_PrintGridText(float x, float y, const std::string& text, float fontSize);
bool Fnc_PrintTextAt(float x, float y, const std::string& text);

// Ruled line kinds.
inline constexpr int16_t kKeisenBox = 0;
inline constexpr int16_t kKeisenLine = 1;
inline constexpr int16_t kKeisenFilledBox = 2;

// A ruled line between two grid points (rows of lines lie one row above the
// rows of texts). width in printer pixels, style the pen style 0-6, kind
// 0 box, 1 line, 2 filled box (any other draws nothing); without a colour
// the printer's foreground colour.
bool Fnc_PrintGridLine(float x1, float y1, float x2, float y2, int16_t width, int16_t style, int16_t kind,
                       std::optional<int32_t> color = std::nullopt);
// The same between two points in twips; both y are raised by the width.
bool Fnc_PrintLineTwips(float x1, float y1, float x2, float y2, int16_t width, int16_t style, int16_t kind,
                        std::optional<int32_t> color = std::nullopt);

// Ends the document: what was drawn goes to the print system as one job.
bool Fnc_EndPrintDoc();

}  // namespace invoice

}  // namespace seplin
