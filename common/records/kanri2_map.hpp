// The records of the per-installation file KANRI2.QRV ("Data2" beside the
// programs; 256-byte slots, the record shapes of kanri.hpp).
#pragma once

#include <cstdint>

// The batch printer's own record (Typ_Kanri): read at its start and written
// back as read when it ends.
inline constexpr int32_t Kanri2RecBatchPrint = 1;

// Turnaround types: 0 = type 1 (ターンアラウンド1型), 1 = type 2.
inline constexpr int16_t kTurnaroundTypeCount = 2;

// Slip print settings of turnaround type 1 and type 2, indexed by type: the
// printer's name (Typ_Text256), the print options (Typ_PrintOption), the
// print coordinates (Typ_KanriRaw) and the paper choice (Typ_KanriRaw).
inline constexpr int32_t Kanri2RecPrinterName[2] = {2, 5};
inline constexpr int32_t Kanri2RecPrintOption[2] = {3, 6};
inline constexpr int32_t Kanri2RecPrintCoord[2] = {4, 7};
inline constexpr int32_t Kanri2RecPaper[2] = {17, 18};

// Print coordinates, Typ_KanriRaw: RawLong(0) the left and RawLong(1) the
// top margin in hundredths of a millimetre (signed); RawByte(i) the
// horizontal offset of slip layout item i and RawByte(kPrintCoordVertical +
// i) its vertical offset, whole millimetres plus kPrintCoordOffsetZero.
inline constexpr int kPrintCoordLeftMargin = 0;
inline constexpr int kPrintCoordTopMargin = 1;
inline constexpr int kPrintCoordItemCount = 51;
inline constexpr int kPrintCoordVertical = 51;
inline constexpr int kPrintCoordOffsetZero = 127;

// Paper choice, Typ_KanriRaw: RawLong(0) the paper bin number and RawLong(1)
// the paper number (0 = none); RawLong2(0) = 1 prints from that bin,
// RawLong2(1) = 1 on that paper (any other value: the printer's own).
inline constexpr int kPaperBin = 0;
inline constexpr int kPaperSize = 1;
inline constexpr int kPaperUseBin = 0;
inline constexpr int kPaperUseSize = 1;

// Typ_PrintOption::PrtAlign entries (0 left-aligned, 1 right-aligned).
inline constexpr int kAlignAiteDenpyouNo = 0;  // 伝票番号
inline constexpr int kAlignTorihikisakiCode = 1;
inline constexpr int kAlignBin = 2;  // 便
inline constexpr int kAlignHikiai = 3;
inline constexpr int kAlignKubun = 4;

// Typ_PrintOption::DpNoPrint: where the own slip number is printed.
inline constexpr uint8_t kOwnNumberNotPrinted = 0;
inline constexpr uint8_t kOwnNumberLeftOfA = 1;
inline constexpr uint8_t kOwnNumberLeftOfG = 2;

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
