/*
 * Turns column and row positions of the invoice into twips and draws text and ruled lines there on
 * the current printer device. The grid is four process-wide values, written by the setters and
 * read by the grid printing functions, which hand on to their twips counterparts. The caller sets
 * it first: sizes measured from fonts, then any fixed sizes that replace them, and the margins.
 * Font and pen are state of the device and carry over between calls, except where a function puts
 * them back.
 */
#include "apps/invoice/print/mdl_print.hpp"

#include <exception>

#include "common/records/fixed_text.hpp"
#include "platform/printer/printer_device.hpp"

namespace seplin {

namespace invoice {

namespace {

// The grid, in twips; 0 until set.
float GridRowHeight = 0;
float GridColWidth = 0;
float GridLeftMargin = 0;
float GridTopMargin = 0;

// Asked for on each call and not kept, so a device installed later, as the tests do, is the one
// used.
printer::PrinterDevice& Prn() { return printer::Device(); }

}  // namespace

bool Fnc_SetTrackDefault(bool track) {
  if (Prn().TrackDefault() != track) Prn().SetTrackDefault(track);
  return true;
}

bool Fnc_SelectPrinter(const std::string& deviceName) { return Prn().SelectPrinter(deviceName); }

bool Fnc_SetGridByFont(const Typ_PrintFont& heightFont, const Typ_PrintFont& widthFont) {
  try {
    if (!Fnc_SetPrintFont(heightFont)) return false;
    const float height = Prn().TextHeight("A");
    if (!Fnc_SetPrintFont(widthFont)) return false;
    const float width = Prn().TextWidth("A");
    // Stored after both measurements have succeeded, so a refused font or an exception leaves the
    // old grid whole, although the printer's font may already have changed.
    GridRowHeight = height;
    GridColWidth = width;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_SetGridRowHeight(float height) {
  GridRowHeight = height;
  return true;
}

bool Fnc_SetGridColWidth(float width) {
  GridColWidth = width;
  return true;
}

bool Fnc_SetGridMargin(float top, float left) {
  GridTopMargin = top;
  GridLeftMargin = left;
  return true;
}

bool Fnc_GetGridMetrics(float& rowHeight, float& colWidth, float& leftMargin, float& topMargin) {
  rowHeight = GridRowHeight;
  colWidth = GridColWidth;
  leftMargin = GridLeftMargin;
  topMargin = GridTopMargin;
  return true;
}

bool Fnc_SetPrintFont(const Typ_PrintFont& font) {
  printer::PrinterDevice& p = Prn();
  bool ok = true;
  const std::string name = Fnc_CutNullTrim(font.FontName, 1);
  // The setter stands to the left of && ok here and below, so one refused setting does not stop
  // the others from being tried.
  if (!name.empty()) ok = p.SetFontName(name) && ok;
  ok = p.SetFontBold(font.FontBold) && ok;
  ok = p.SetFontItalic(font.FontItalic) && ok;
  if (font.FontSize > 0) ok = p.SetFontSize(font.FontSize) && ok;
  ok = p.SetFontStrikethru(font.FontStrikethru) && ok;
  ok = p.SetFontUnderline(font.FontUnderline) && ok;
  return ok;
}

bool Fnc_SetItemFont(const Typ_SeikyuItem& item) {
  Typ_PrintFont font;
  font.FontName = item.ItemFontName.Text(1);
  font.FontBold = item.ItemBold != 0;
  font.FontSize = item.ItemFontSize;
  font.FontUnderline = item.ItemUnderline != 0;
  return Fnc_SetPrintFont(font);
}

bool Fnc_PrintGridText(float x, float y, const std::string& text, float fontSize) {
  // Columns count from 1 and text rows from 0. With cells 120 wide and 240 high and margins of 300
  // left and 400 top, column 3, row 2 gives 540 and 880.
  const float px = (x - 1) * GridColWidth + GridLeftMargin;
  const float py = y * GridRowHeight + GridTopMargin;
  printer::PrinterDevice& p = Prn();
  // A transparent background, so a filled box under the text keeps its colour.
  p.SetFontTransparent(true);
  const float saved = p.FontSize();
  // A refused size prints nothing; once it is accepted, the old size is put back even if the text
  // fails.
  if (fontSize != 0 && !p.SetFontSize(fontSize)) return false;
  const bool ok = Fnc_PrintTextAt(px, py, text);
  if (fontSize != 0) p.SetFontSize(saved);
  return ok;
}

bool Fnc_PrintTextAt(float x, float y, const std::string& text) {
  printer::PrinterDevice& p = Prn();
  p.SetCurrentX(x);
  p.SetCurrentY(y);
  return p.Print(text);
}

bool Fnc_PrintGridLine(float x1, float y1, float x2, float y2, int16_t width, int16_t style, int16_t kind,
                       std::optional<int32_t> color) {
  // Lines count rows from 1: with a row height of 240 and a top margin of 400, line row 3 lies at
  // 880, the top edge of text row 2, before it is raised by the width.
  return Fnc_PrintLineTwips((x1 - 1) * GridColWidth + GridLeftMargin, (y1 - 1) * GridRowHeight + GridTopMargin,
                            (x2 - 1) * GridColWidth + GridLeftMargin, (y2 - 1) * GridRowHeight + GridTopMargin,
                            width, style, kind, color);
}

bool Fnc_PrintLineTwips(float x1, float y1, float x2, float y2, int16_t width, int16_t style, int16_t kind,
                        std::optional<int32_t> color) {
  printer::PrinterDevice& p = Prn();
  const int16_t savedStyle = p.DrawStyle();
  const int16_t savedWidth = p.DrawWidth();
  // If the style is refused, the width is not tried and nothing is drawn, but the saved pen is
  // still put back below.
  bool ok = p.SetDrawStyle(style) && p.SetDrawWidth(width);
  if (ok) {
    y1 -= static_cast<float>(width);
    y2 -= static_cast<float>(width);
    // Tests whether a colour was given, not its value, so a given 0 is used as a colour.
    const printer::Colour colour = color ? static_cast<printer::Colour>(*color) : p.ForeColor();
    switch (kind) {
      case kKeisenBox:
        ok = p.Box(x1, y1, x2, y2, colour, false);
        break;
      case kKeisenLine:
        ok = p.Line(x1, y1, x2, y2, colour);
        break;
      case kKeisenFilledBox:
        ok = p.Box(x1, y1, x2, y2, colour, true);
        break;
      default:
        break;
    }
  }
  p.SetDrawStyle(savedStyle);
  p.SetDrawWidth(savedWidth);
  return ok;
}

// EndPage relies on this result: false skips the copy and ends the run as failed.
bool Fnc_EndPrintDoc() { return Prn().EndDoc(); }

}  // namespace invoice

}  // namespace seplin
