#include "keyindex/slip_marks.hpp"

#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/currency.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/records/slip.hpp"
#include "common/text/key_compare.hpp"
#include "keyindex/keyindex.hpp"

namespace {

constexpr int32_t kFirstEntrySlot = 101;

int SetSlot(int firstSetSlot, int16_t secondSet) {
  return secondSet != 0 ? dataslot::Second(firstSetSlot) : firstSetSlot;
}

}  // namespace

keyindex::MirrorEntry Fnc_ReadMirrorEntryDenpyou(int16_t keyKind, int32_t recNo, int32_t& slot,
                                                 Typ_DHeadSearchEntry& entry, int16_t secondSet,
                                                 dataio::Retry& retry) {
  using keyindex::MirrorEntry;
  if (keyKind < 0 || keyKind >= kDenpyouIndexCount || recNo < 1) return MirrorEntry::Failed;
  Typ_SearchMirror mirror;
  if (!dataio::ReadRecord(SetSlot(dataslot::kDHeadS1M + keyKind, secondSet), recNo, mirror, retry)) {
    return MirrorEntry::Failed;
  }
  slot = mirror.EntrySlot;
  if (slot < kFirstEntrySlot) return MirrorEntry::Mismatch;
  if (!dataio::ReadRecord(SetSlot(dataslot::kDHeadS1 + keyKind, secondSet), slot, entry, retry)) {
    return MirrorEntry::Failed;
  }
  if (entry.RecNo != recNo) return MirrorEntry::Mismatch;
  // The block search orders the entry by its key: a key the table cannot
  // compare is damage, not a failed read.
  if (SlipKeyCompareMode(keyKind, DenpyouNoKind) == KeyCompareMode::Numeric) {
    Currency number;
    if (!ReadsAsNumber(EntryKeyText(entry), number)) return MirrorEntry::Mismatch;
  }
  int32_t block = 0;
  if (!Fnc_SearchBlockOfPosDenpyou(keyKind, slot, block, secondSet)) return MirrorEntry::Failed;
  return block >= 1 ? MirrorEntry::Found : MirrorEntry::Mismatch;
}

bool Fnc_MarkDenpyouPrinted(int32_t recordNo) {
  dataio::RecordLock lock(dataslot::kKanri, KanriRecDenpyou, dataio::LockWait::Bounded);
  dataio::Retry retry;
  Typ_Kanri counter;
  if (!lock.Read(counter, retry)) return false;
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
    if (!dataio::WriteRecord(dataslot::kDHeadS1 + k, slot, entry, retry)) return false;
  }
  return true;
}
