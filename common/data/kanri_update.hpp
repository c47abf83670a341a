// The locked read-modify-write of one management-ledger record, with which a
// settings screen stores its fields without undoing what another workstation
// stored in the same record meanwhile.
#pragma once

#include <cstdint>

#include "common/data/record_lock.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_table.hpp"

enum class KanriUpdate {
  Done,
  NotLocked,    // another program holds the record
  ReadFailed,   // the fresh read under the lock failed: nothing was written
  WriteFailed,
};

// Locks record `recordNo` of the ledger in slot 0, reads it again under the
// lock, lets `edit` change its own fields, writes it back and unlocks it.
// `T` is the record's shape (Typ_Kanri, or Typ_FKeyTable for record 23).
// A failed read never writes: a blank record written back would zero every
// setting of the record (the data version included).
template <typename T, typename Edit>
KanriUpdate Fnc_UpdateKanriRecord(int32_t recordNo, Edit&& edit) {
  dataio::RecordLock lock(dataslot::kKanri, recordNo);
  if (!lock.Held()) return KanriUpdate::NotLocked;
  T rec{};
  dataio::Retry retry;
  if (!lock.Read(rec, retry)) return KanriUpdate::ReadFailed;
  edit(rec);
  return lock.Write(rec, retry) ? KanriUpdate::Done : KanriUpdate::WriteFailed;
}
