// The records of the per-installation file KANRI2.QRV ("Data2" beside the
// programs; 256-byte slots, the record shapes of kanri.hpp).
#pragma once

#include <cstdint>

// Slip print settings of turnaround type 1 and type 2: the printer's name
// (Typ_Text256), the print options (Typ_PrintOption), the print coordinates
// and paper choice (Typ_KanriRaw).
inline constexpr int32_t Kanri2RecPrinterName[2] = {2, 5};
inline constexpr int32_t Kanri2RecPrintOption[2] = {3, 6};
inline constexpr int32_t Kanri2RecPrintCoord[2] = {4, 7};
// Typ_KanriRaw RawLong(1): the top margin in hundredths of a millimetre.
inline constexpr int kPrintCoordTopMargin = 1;

// The slip export's output option: KanriByte(0) is the corrected-value mode
// (0 corrected values in the columns of the uncorrected ones, 1 each in its
// own column; any other value counts as 0).
inline constexpr int32_t Kanri2RecXlsOption = 8;
inline constexpr int kXlsCorrectMode = 0;

// The export column lists, two patterns each: KanriByte(0..99) hold the item
// codes (1 to the list's item count) in column order, up to the first 0;
// every other field is kept as it is.
struct Kanri2XlsList {
  int32_t record[2];  // pattern 1, pattern 2
  uint8_t itemCount;
};
inline constexpr Kanri2XlsList Kanri2RecXlsTokui{{9, 11}, 22};    // customers (Brennick)
inline constexpr Kanri2XlsList Kanri2RecXlsGoods{{10, 14}, 11};   // products (Gaspoll)
inline constexpr Kanri2XlsList Kanri2RecXlsMeisai{{12, 13}, 52};  // slips, one row per line (Pelvion)
inline constexpr Kanri2XlsList Kanri2RecXlsDenpyou{{15, 16}, 33}; // slips, one row per slip (Pelvion)
