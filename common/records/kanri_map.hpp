// The record map of the management ledger KANRI.QRV (records 1 to 37): the
// number of every record the programs read or write and the meaning of the
// numbered fields (KanriLong, KanriByte positions) they share. The record
// layouts are in kanri.hpp; the slip screen index of records 5, 6, 7 and 22
// and the default input order are in slip_screen.hpp; the other default
// records of a new ledger belong to the administration program.
#pragma once

#include <cstdint>

// Record 1: company-name lines (KanriName 0-2) and the input mode of each slip
// item (KanriByte 0-50: 0 input, 1 input required, 2 no input).
inline constexpr int32_t KanriRecCompany = 1;
// Record 2: the customer count; the customer writers' lock.
inline constexpr int32_t KanriRecTokui = 2;
// Record 3: the product count; the product writers' lock.
inline constexpr int32_t KanriRecGoods = 3;
// Record 4: the slip counters and the own-slip-number kind; the slip writers' lock.
inline constexpr int32_t KanriRecDenpyou = 4;
// Slip input order, by slip screen index 0-89: stops (0 stop, 1 skipped) ...
inline constexpr int32_t KanriRecMoveTarget = 5;
// ... and the position of each field within its group.
inline constexpr int32_t KanriRecMoveOrder = 6;
// Character kind (0-5) of each slip field, by slip screen index.
inline constexpr int32_t KanriRecDenpyouCharKind = 7;
// Product-ledger fields: IME mode (0-8) and character kind (0-5), one byte per
// field of the product form (kanri_goods_field).
inline constexpr int32_t KanriRecGoodsIme = 8;
inline constexpr int32_t KanriRecGoodsCharKind = 9;
// Customer-ledger fields: IME mode and character kind, one byte per field of
// the customer form (kanri_tokui_field).
inline constexpr int32_t KanriRecTokuiIme = 10;
inline constexpr int32_t KanriRecTokuiCharKind = 11;
// Reserved records written only when the ledger is created.
inline constexpr int32_t KanriRecReservedText = 12;   // Typ_Text256
inline constexpr int32_t KanriRecReservedPrint = 13;  // Typ_PrintOption
// Reserved records of the Typ_Kanri shape, written only when the ledger is
// created: 14-16 with every byte 127, 18 blank (the ledger exports read it and
// use nothing of it), 20 and 21 copies of the default export column pattern.
inline constexpr int32_t KanriRecReservedFilled = 14;  // 14-16
inline constexpr int32_t kReservedFilledCount = 3;
inline constexpr int32_t KanriRecXlsReserved = 18;
inline constexpr int32_t KanriRecReservedPattern = 20;  // 20-21
inline constexpr int32_t kReservedPatternCount = 2;
// Export column patterns: item codes in column order, 0 ends the list.
inline constexpr int32_t KanriRecXlsPattern1 = 17;
inline constexpr int32_t KanriRecXlsPattern2 = 19;
// IME mode (0-8) of each slip field, by slip screen index.
inline constexpr int32_t KanriRecDenpyouIme = 22;
// Record 23: the function-key table (Typ_FKeyTable).
inline constexpr int32_t KanriRecFKey = 23;
// Record 24: entry and registration options (kanri_option) and the data version.
inline constexpr int32_t KanriRecOption = 24;
// Records 25-28: headers of the product search tables GOODSS1-4.
inline constexpr int32_t KanriRecGoodsIndex = 25;
// Records 29-31: headers of the customer search tables TOKUIS1-3.
inline constexpr int32_t KanriRecTokuiIndex = 29;
// Records 32-36: headers of the slip search tables DHEADS1-5.
inline constexpr int32_t KanriRecDenpyouIndex = 32;
// Record 37: invoice settings (kanri37), among them the invoice date basis.
inline constexpr int32_t KanriRecSeikyu = 37;

// Records of a new ledger; no program writes beyond it.
inline constexpr int32_t kKanriRecordCount = 37;
// Search-table headers: four product tables, three customer tables, five slip tables.
inline constexpr int32_t kGoodsIndexCount = 4;
inline constexpr int32_t kTokuiIndexCount = 3;
inline constexpr int32_t kDenpyouIndexCount = 5;

// KanriByte positions of record 1: the input mode of slip item n (0-50) is
// KanriByte(n).
namespace kanri_company {
inline constexpr int kItemCount = 51;
inline constexpr uint8_t kItemInput = 0;     // may be entered
inline constexpr uint8_t kItemRequired = 1;  // may be entered and must be
inline constexpr uint8_t kItemNoInput = 2;   // cannot be entered
}  // namespace kanri_company

// KanriLong field of record 2.
namespace kanri2 {
inline constexpr int kTokuiCount = 0;  // customer records allocated
}  // namespace kanri2

// KanriLong field of record 3.
namespace kanri3 {
inline constexpr int kGoodsCount = 0;  // product records allocated
}  // namespace kanri3

// KanriLong fields of record 4 (slip counters and the numbering kind).
namespace kanri4 {
inline constexpr int kDHeadCount = 0;        // DHEAD records allocated
inline constexpr int kDenpyouNoCounter = 1;  // running own-number counter
inline constexpr int kDenpyouCount = 2;      // live slips
inline constexpr int kDenpyouNoKind = 3;
inline constexpr int kDMeisaiCount = 5;      // DMEISAI records allocated
// Own-slip-number kinds: 0 running number, 1 input year-month, 2 order-date
// year-month, 3 delivery-date year-month. Readers take any other value as 0.
inline constexpr int16_t kKindCount = 4;
inline constexpr int16_t ValidKind(int32_t stored) {
  return static_cast<int16_t>(stored >= 0 && stored < kKindCount ? stored : 0);
}
}  // namespace kanri4

// KanriLong fields of a search-table header (records 25-36).
namespace kanri_index {
inline constexpr int kBlockCount = 0;
inline constexpr int kRegionCount = 1;
}  // namespace kanri_index

// KanriLong fields of record 37.
namespace kanri37 {
inline constexpr int kTaxRate = 0;
inline constexpr int kTaxRounding = 1;
inline constexpr int kInvoiceDateBasis = 2;  // 0 order date, 1 delivery date, 2 actual delivery date
}  // namespace kanri37

// KanriByte positions of record 24 (entry and registration options).
namespace kanri_option {
inline constexpr int kClearAfterSave = 0;
inline constexpr int kSaveOnLastEnter = 1;
inline constexpr int kAddressProgram = 2;
inline constexpr int kFillPartnerNo = 50;
inline constexpr int kPartnerNoDigits = 51;  // 1-11
inline constexpr int kPartnerNoZeroPad = 52;
inline constexpr int kPrintAfterSave = 55;
inline constexpr int kOrderDateToday = 56;
inline constexpr int kPresetDelivery = 57;
inline constexpr int kDeliveryDays = 58;  // 0-99
inline constexpr int kSaveClearsPrinted = 59;
inline constexpr int kTokuiFixedDigits = 60;
inline constexpr int kTokuiDigits = 61;  // 2-8
inline constexpr int kGoodsFixedDigits = 62;
inline constexpr int kGoodsDigits = 63;  // 2-8
inline constexpr int kCostRounding = 64;  // 0 truncate, 1 half up, 2 up
}  // namespace kanri_option
// KanriByte(97) of record 24: the data version a current ledger holds.
inline constexpr int kDataVersionByte = 97;
inline constexpr uint8_t kDataVersion = 2;

// KanriByte positions of records 8 and 9: the fields of the product form, in
// its order (number, name, 規格 (grade), code 1, code 2, colour, pieces,
// size, unit, cost price, selling price).
namespace kanri_goods_field {
inline constexpr int kNumber = 0;
inline constexpr int kCount = 11;
}  // namespace kanri_goods_field

// KanriByte positions of records 10 and 11: the fields of the customer form,
// in its order (number, company name, store name, ... remarks).
namespace kanri_tokui_field {
inline constexpr int kNumber = 0;
inline constexpr int kCount = 21;
}  // namespace kanri_tokui_field
