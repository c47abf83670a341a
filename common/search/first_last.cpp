#include "common/search/first_last.hpp"

#include "common/data/slot_table.hpp"
#include "common/search/index_reader.hpp"
#include "common/search/slip_stored.hpp"

using search_detail::Guarded;
using search_detail::IndexFiles;
using search_detail::IndexReader;

namespace {

// The record of the first (dir non-zero) or last entry in table order that
// `wanted` accepts; 0 when there is none. Blocks that hold nothing and
// entries whose record the ledger does not hold (a slot in the middle of
// another workstation's move) are passed over.
template <typename Entry, typename Wanted>
bool FirstLast(bool (*choose)(int16_t, IndexFiles&), int16_t dir, int32_t& recNo, Wanted wanted) {
  IndexFiles files;
  choose(0, files);
  dataio::Retry retry;
  IndexReader<Entry> reader(files, retry);
  if (!reader.ReadHeader()) return false;
  recNo = 0;
  const bool first = dir != 0;
  const int32_t n = reader.BlockCount();
  for (int32_t i = 0; i < n; ++i) {
    Typ_SearchBlock block;
    if (!reader.ReadBlock(first ? i + 1 : n - i, block)) return false;
    if (!reader.HoldsEntries(block)) continue;
    const int32_t from = first ? block.FirstSlot : block.LastSlot;
    const int32_t step = first ? 1 : -1;
    for (int32_t slot = from; slot >= block.FirstSlot && slot <= block.LastSlot; slot += step) {
      Entry entry;
      if (!reader.ReadEntry(slot, entry)) return false;
      if (reader.Sound(entry) && wanted(entry)) {
        recNo = entry.RecNo;
        return true;
      }
    }
  }
  return true;
}

}  // namespace

// Slips: the first or last stored slip (its entry not marked deleted, its
// header's delete mark cleared); a header that cannot be read ends the walk
// (false, 0). Customers and products have no deleted entries.
bool Fnc_GetFirstLastDenpyou(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    dataio::Retry retry;
    StoredDenpyou stored(retry);
    bool failed = false;
    const bool walked = FirstLast<Typ_DHeadSearchEntry>(
        search_detail::SlipIndex, IntPara_Dir, LngPara_RecNo, [&](const Typ_DHeadSearchEntry& e) {
          bool live = false;
          if (failed || e.DeleteMark != 0) return failed;
          failed = !stored.Stored(e.RecNo, live);
          return live || failed;
        });
    if (!failed) return walked;
    LngPara_RecNo = 0;
    return false;
  });
}

bool Fnc_GetFirstLastCustomer(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    return FirstLast<Typ_TokuiSearchEntry>(search_detail::CustomerIndex, IntPara_Dir, LngPara_RecNo,
                                           [](const Typ_TokuiSearchEntry&) { return true; });
  });
}

bool Fnc_GetFirstLastSyouhin(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    return FirstLast<Typ_GoodsSearchEntry>(search_detail::GoodsIndex, IntPara_Dir, LngPara_RecNo,
                                           [](const Typ_GoodsSearchEntry&) { return true; });
  });
}

namespace {

// The record of the entry next to record `recNo`'s own entry (through its
// mirror record in `mirrorSlot`) in the direction asked, over the blocks that
// hold entries; 0 when there is none or the record has no entry.
template <typename Entry>
bool NextPrev(bool (*choose)(int16_t, IndexFiles&), int mirrorSlot, int16_t dir, int32_t recNo, int32_t& nextRecNo) {
  IndexFiles files;
  choose(0, files);
  dataio::Retry retry;
  IndexReader<Entry> reader(files, retry);
  if (recNo <= 0) return true;
  if (!reader.ReadHeader()) return false;
  Typ_SearchMirror mirror;
  if (!dataio::ReadRecord(mirrorSlot, recNo, mirror, retry)) return false;
  const int32_t slot = mirror.EntrySlot;
  if (slot <= 0) return true;
  Entry entry;
  if (!reader.ReadEntry(slot, entry)) return false;
  if (entry.RecNo != recNo) return true;  // the mirror names another record's entry
  // The block holding the slot; from there the nearest sound entry in the
  // direction asked, over the blocks that hold entries.
  const int32_t blocks = reader.BlockCount();
  int32_t own = 0;
  Typ_SearchBlock block;
  for (int32_t b = 1; b <= blocks && own == 0; ++b) {
    if (!reader.ReadBlock(b, block)) return false;
    if (reader.HoldsEntries(block) && slot >= block.FirstSlot && slot <= block.LastSlot) own = b;
  }
  if (own == 0) return true;
  const bool next = dir != 0;
  const int32_t step = next ? 1 : -1;
  int32_t from = slot + step;
  for (int32_t b = own; b >= 1 && b <= blocks; b += step) {
    if (b != own) {
      if (!reader.ReadBlock(b, block)) return false;
      if (!reader.HoldsEntries(block)) continue;
      from = next ? block.FirstSlot : block.LastSlot;
    }
    for (int32_t s = from; s >= block.FirstSlot && s <= block.LastSlot; s += step) {
      if (!reader.ReadEntry(s, entry)) return false;
      if (reader.Sound(entry)) {
        nextRecNo = entry.RecNo;
        return true;
      }
    }
  }
  return true;
}

}  // namespace

bool Fnc_GetNextPrevCustomer(int16_t IntPara_Dir, int32_t LngPara_RecNo, int32_t& LngPara_Next) {
  LngPara_Next = 0;
  return Guarded([&] {
    return NextPrev<Typ_TokuiSearchEntry>(search_detail::CustomerIndex, dataslot::kTokuiS1M, IntPara_Dir,
                                          LngPara_RecNo, LngPara_Next);
  });
}

bool Fnc_GetNextPrevSyouhin(int16_t IntPara_Dir, int32_t LngPara_RecNo, int32_t& LngPara_Next) {
  LngPara_Next = 0;
  return Guarded([&] {
    return NextPrev<Typ_GoodsSearchEntry>(search_detail::GoodsIndex, dataslot::kGoodsS1M, IntPara_Dir,
                                          LngPara_RecNo, LngPara_Next);
  });
}
