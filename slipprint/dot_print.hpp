// Character-grid printing on the process-wide printer device
// (printer::Device()): text placed cell by cell on a grid of Cpi columns and
// Lpi lines per inch from the top left corner of the printable area, shifted
// by offsets in millimetres (567/14400 inch each, so 0.039375 inch), and
// straight lines on the same grid. A character whose CP932 form is one byte
// takes one cell, any other two.
//
// Calling order of a job: Fnc_DotPrintInit once; then text, fit tests and
// lines, with Fnc_DotPrintNewPage between pages; Fnc_DotPrintEndDoc at the
// end. Pages below the start page produce nothing and report success.
// Every routine returns false on a device failure; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records/currency.hpp"

// The page counters of the job.
extern int16_t DotPrintStartPage;
extern int16_t DotPrintPage;

// Resets the page counters (start page, page 1), chooses the printer by its
// exact name, sets the font and the inch scale, and, with assignPaperSize,
// sizes the paper to paperWidth x paperHeight inches: each side is set in
// twips and grown one twip at a time (at most 21) until the printable extent
// reaches the whole inches asked for. False when the printer is not
// installed (the font, scale and extent then stay as they were) or the
// device refuses a setting.
bool Fnc_DotPrintInit(int32_t paperWidth, int32_t paperHeight, const std::string& deviceName,
                      const std::string& fontName, float fontSize, int16_t startPage, bool assignPaperSize);

// Prints `text` (UTF-8) from grid column `column` of line `line`. True when
// the row and every cell lie inside the printable area. A row outside gives
// false with nothing printed (also for an empty text); a cell past the right
// edge gives false with the characters before it printed and the rest
// dropped.
bool Fnc_DotPrintText(int16_t column, int16_t line, std::string_view text, Currency offsetX, Currency offsetY,
                      float cpi, float lpi);
// The same tests without output.
bool Fnc_DotPrintTextCheck(int16_t column, int16_t line, std::string_view text, Currency offsetX,
                           Currency offsetY, float cpi, float lpi);

// A line between two grid points (columns and lines, fractions allowed),
// moved 0.01 inch to the left and clamped to the printable area; never
// refused for lying outside it.
bool Fnc_DotPrintLine(float x1, float y1, float x2, float y2, int16_t drawStyle, int16_t offsetX, int16_t offsetY,
                      float cpi, float lpi);

// Ends the current page (not sent for a page below the start page) and
// counts the next.
bool Fnc_DotPrintNewPage();
// Ends the document and hands it to the print system; false when the device
// refuses. The page counter stays.
bool Fnc_DotPrintEndDoc();
// Makes the installed printer of exactly this name the current one.
bool Fnc_SelectPrinter(const std::string& deviceName);
