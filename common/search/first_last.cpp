#include "common/search/first_last.hpp"

#include "common/search/index_reader.hpp"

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

// Slips: the first or last slip not marked deleted. Customers and products
// have no deleted entries.
bool Fnc_GetFirstLastDenpyou(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    return FirstLast<Typ_DHeadSearchEntry>(search_detail::SlipIndex, IntPara_Dir, LngPara_RecNo,
                                           [](const Typ_DHeadSearchEntry& e) { return e.DeleteMark == 0; });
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
