// Marks on stored slips, written in place: a slip's entries in the five slip
// search tables keep their slots, found through the mirrors. Holds the
// checked read of a slip's entry through its mirror, which every writer that
// touches a stored slip's entries uses before its first write, and the
// printed mark.
#pragma once

#include <cstdint>

#include "common/data/retry.hpp"
#include "common/records/search_entry.hpp"
#include "keyindex/keyindex.hpp"


// The entry of DHEAD record `recNo` in slip search table `keyKind` (0-4):
// `slot` = mirror record `recNo`, `entry` = the entry stored there. Mismatch
// when the slot is below 101, lies in no block of the table, or holds the
// entry of another record or a key the table cannot order (a DHEADS1 key
// that is no number while the numbering kind is 0). `secondSet` non-zero
// reads through the writers' handles (a save), zero through the program's
// own (a delete, the printed mark). Reads only; the block search keeps its
// own retry budget, the two record reads use `retry`.
keyindex::MirrorEntry Fnc_ReadMirrorEntryDenpyou(int16_t keyKind, int32_t recNo, int32_t& slot,
                                                 Typ_DHeadSearchEntry& entry, int16_t secondSet,
                                                 dataio::Retry& retry);

// Marks slip `recordNo` printed, under the lock of management-ledger record 4
// (slot 0): PrintMark of its header, then the printed flag of its five entries
// in table order, each found by Fnc_ReadMirrorEntryDenpyou. False when the
// lock cannot be taken (nothing written), for a record number outside the
// ledger, a failed read or write, or an entry that is not the slip's; what
// was marked before stays marked.
bool Fnc_MarkDenpyouPrinted(int32_t recordNo);
