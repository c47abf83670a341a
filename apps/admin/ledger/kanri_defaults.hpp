// The default records the administration program writes into a new
// management ledger, and the blank record. The record map (record numbers and
// the meaning of their fields) is common/records/kanri_map.hpp.
#pragma once

#include <array>
#include <cstdint>

#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"

namespace morvane {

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

}  // namespace morvane
