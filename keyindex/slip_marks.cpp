/*
 * Sets the print mark of a slip in its head record and in the copy of the flags that each slip
 * index keeps in its entries. The counter record's lock is held throughout, and the mirror of each
 * index leads from the record number to the entry's slot.
 */
#include "keyindex/slip_marks.hpp"

#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/slip.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/keyindex.hpp"

// Reads through the engine's raw form and converts it. Use slot and entry only when the result is
// Found.
keyindex::MirrorEntry Fnc_ReadMirrorEntryDenpyou(int16_t keyKind, int32_t recNo, int32_t& slot,
                                                 Typ_DHeadSearchEntry& entry, int16_t secondSet,
                                                 dataio::Retry& retry) {
  using keyindex::engine::Index;
  Index ix{keyindex::engine::kSlips, keyKind};
  keyindex::engine::RawEntry raw;
  const keyindex::MirrorEntry found = keyindex::engine::ReadOwnEntry(ix, secondSet != 0, recNo, slot, raw, retry);
  entry = keyindex::engine::FromRaw<Typ_DHeadSearchEntry>(raw);
  return found;
}

bool Fnc_MarkDenpyouPrinted(int32_t recordNo) {
  dataio::RecordLock lock(dataslot::kKanri, KanriRecDenpyou, dataio::LockWait::Bounded);
  dataio::Retry retry;
  Typ_Kanri counter;
  if (!lock.Read(counter, retry)) return false;
  // The locked counter bounds the valid record numbers, so a number above it is refused before
  // anything is written.
  if (recordNo < 1 || recordNo > counter.KanriLong[kanri4::kDHeadCount]) return false;

  Typ_DHead head;
  if (!dataio::ReadRecord(dataslot::kDHead, recordNo, head, retry)) return false;
  head.DenpyouFlag[Typ_DHead::PrintMark] = 1;
  if (!Fnc_PadRandomFile(dataslot::kDHead, recordNo) || !dataio::WriteRecord(dataslot::kDHead, recordNo, head, retry)) {
    return false;
  }
  for (int16_t k = 0; k < kDenpyouIndexCount; ++k) {
    int32_t slot = 0;
    Typ_DHeadSearchEntry entry;
    if (Fnc_ReadMirrorEntryDenpyou(k, recordNo, slot, entry, 0, retry) != keyindex::MirrorEntry::Found) return false;
    entry.EntryFlag[Typ_DHeadSearchEntry::PrintMark] = 1;
    // The tables of the indexes lie in consecutive slots, by k.
    if (!dataio::WriteRecord(dataslot::kDHeadS1 + k, slot, entry, retry)) return false;
  }
  return true;
}
