// The record map of the management ledger KANRI.QRV (records 1 to 37), the
// meaning of the numbered fields the programs share, the blank record and the
// default records the administration program writes into a new ledger.
//
// The record numbers every program knows (2, 3, 4, 23, 24, 25-36, 37) and the
// data-version byte live in common/data/record_access.hpp; the others are here.
#pragma once

#include <array>
#include <cstdint>

#include "common/data/record_access.hpp"
#include "common/records/kanri.hpp"

// Record 1: company-name lines (KanriName 0-2) and the input mode of each slip
// item (KanriByte 0-50: 0 input, 1 input required, 2 no input).
inline constexpr int32_t KanriRecCompany = 1;
// Slip input order, by slip screen index 0-89: stops (0 stop, 1 skipped) ...
inline constexpr int32_t KanriRecMoveTarget = 5;
// ... and the position of each field within its group.
inline constexpr int32_t KanriRecMoveOrder = 6;
// Character kind (0-5) of each slip field.
inline constexpr int32_t KanriRecDenpyouCharKind = 7;
// Product-ledger fields: IME mode (0-8) and character kind (0-5).
inline constexpr int32_t KanriRecGoodsIme = 8;
inline constexpr int32_t KanriRecGoodsCharKind = 9;
// Customer-ledger fields: IME mode and character kind.
inline constexpr int32_t KanriRecTokuiIme = 10;
inline constexpr int32_t KanriRecTokuiCharKind = 11;
// Reserved records written only when the ledger is created.
inline constexpr int32_t KanriRecReservedText = 12;   // Typ_Text256
inline constexpr int32_t KanriRecReservedPrint = 13;  // Typ_PrintOption
// Export column patterns: item codes in column order, 0 ends the list.
inline constexpr int32_t KanriRecXlsPattern1 = 17;
inline constexpr int32_t KanriRecXlsPattern2 = 19;
// IME mode (0-8) of each slip field.
inline constexpr int32_t KanriRecDenpyouIme = 22;

// Records of a new ledger; no program writes beyond it.
inline constexpr int32_t kKanriRecordCount = 37;
// Search-table headers: four product tables, three customer tables, five slip tables.
inline constexpr int32_t kGoodsIndexCount = 4;
inline constexpr int32_t kTokuiIndexCount = 3;
inline constexpr int32_t kDenpyouIndexCount = 5;

// KanriLong fields of record 4 (slip counters and the numbering kind).
namespace kanri4 {
inline constexpr int kDHeadCount = 0;
inline constexpr int kDenpyouNoCounter = 1;
inline constexpr int kDenpyouCount = 2;
inline constexpr int kDenpyouNoKind = 3;
inline constexpr int kDMeisaiCount = 5;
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

// The blank record: each name line 20 spaces, every number 0, every byte 0.
void Fnc_ClearKanriRecord(Typ_Kanri& rec);

// The blank record, then the defaults of records 5-11, 17, 19, 22 and 24;
// any other record number stays blank.
bool Fnc_GetDefaultKanriRecord(int32_t recordNo, Typ_Kanri& rec);

// The whole 256-byte slot of record `recordNo` (1-37) of a new ledger: the
// defaults above, record 4 with the numbering kind and the counter (start
// number - 1), the reserved records 12-16, 18, 20, 21, the default key table
// in record 23 and the invoice settings of record 37. The bytes behind each
// record are zero. False for a record number outside 1-37.
using KanriSlot = std::array<uint8_t, kKanriSlotLength>;
bool Fnc_GetNewKanriSlot(int32_t recordNo, int16_t denpyouNoKind, int32_t denpyouNoCounter,
                         KanriSlot& slot);

// Writes records 1 to 37 of a new ledger into the ledger open in slot 0,
// every write checked; record 24, which holds the data version, goes last, so
// a ledger left half-written is never taken for a valid one. False at the
// first write that fails.
bool Fnc_WriteNewKanriRecords(int16_t denpyouNoKind, int32_t denpyouNoCounter);

// The function slots of record 23 that the administration program's forms
// act on, in the order they test a pressed key: delete, list, print,
// register, search, previous, next, close.
inline constexpr int kAdminFunctionSlots[] = {0, 1, 2, 4, 5, 6, 7, 9};
