// The field printers of the slip layouts: one value of a slip shaped and
// placed on the character grid of the turnaround form, or checked against
// the printable area; and the settings of the print job they and the
// layouts read, which the print pipeline (print_denpyo.hpp) loads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/records/kanri.hpp"

// The settings of the job, set by a successful Fnc_LoadPrintSetting
// (print_denpyo.hpp) and kept until the next one.
extern Typ_Kanri PrtCompany;         // KANRI record 1: the own-company lines
extern Typ_PrintOption PrtOption;
extern Typ_KanriRaw PrtCoord;        // margins and layout item offsets
extern Typ_KanriRaw PrtPaper;        // bin and paper choice
extern std::string PrtPrinterName;   // the device name the job prints on
extern int16_t PrtDefaultBin;        // the printer's default bin and paper,
extern int16_t PrtDefaultPaper;      // put back after the job
extern float PrtCharsPerInch;
extern float PrtLinesPerInch;

// Places one value on the slip grid: `text` cut at a NUL and trimmed,
// right-aligned in `alignWidth` CP932 bytes when above 0 (a longer value
// prints as that many "*"), up to `zeroDigits` trailing "0" removed, blank
// when `blankIfZero` and it reads as 0; shifted by the margins and the
// offsets of `layoutItem` (-1: margins only), rounded to whole millimetres.
// With strikeMode 1 and a non-blank `correctedText` the value is struck
// through. False only when the offsets or the item are out of range.
bool Fnc_PrintField(std::string_view text, int16_t column, int16_t line, int16_t layoutItem, int16_t strikeMode,
                    std::string_view correctedText, int16_t alignWidth, int16_t zeroDigits, bool blankIfZero);
// The same shaping; true when the value would fit on the page. No output.
bool Fnc_CheckField(std::string_view text, int16_t column, int16_t line, int16_t layoutItem, int16_t strikeMode,
                    std::string_view correctedText, int16_t alignWidth, int16_t zeroDigits, bool blankIfZero);
