#include "common/search/first_last.hpp"

#include "common/search/index_reader.hpp"

using search_detail::Guarded;
using search_detail::IndexFiles;
using search_detail::IndexReader;

namespace {

// Customers and products have no deleted entries: the first entry of block 1
// or the last entry of the last block.
template <typename Entry>
bool FirstLastOfLedger(bool (*choose)(int16_t, IndexFiles&), int16_t dir, int32_t& recNo) {
  IndexFiles files;
  choose(0, files);
  dataio::Retry retry;
  IndexReader<Entry> reader(files, retry);
  if (!reader.ReadHeader()) return false;
  recNo = 0;
  if (reader.BlockCount() == 0) return true;
  Typ_SearchBlock block;
  if (!reader.ReadBlock(dir != 0 ? 1 : reader.BlockCount(), block)) return false;
  const int32_t slot = dir != 0 ? block.FirstSlot : block.LastSlot;
  if (slot <= 0) return true;
  Entry entry;
  if (!reader.ReadEntry(slot, entry)) return false;
  recNo = entry.RecNo;
  return true;
}

}  // namespace

bool Fnc_GetFirstLastDenpyou(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    IndexFiles files;
    search_detail::SlipIndex(0, files);
    dataio::Retry retry;
    IndexReader<Typ_DHeadSearchEntry> reader(files, retry);
    if (!reader.ReadHeader()) return false;
    LngPara_RecNo = 0;
    const bool first = IntPara_Dir != 0;
    const int32_t n = reader.BlockCount();
    for (int32_t i = 0; i < n; ++i) {
      Typ_SearchBlock block;
      if (!reader.ReadBlock(first ? i + 1 : n - i, block)) return false;
      if (!search_detail::HoldsEntries(block)) continue;
      const int32_t from = first ? block.FirstSlot : block.LastSlot;
      const int32_t step = first ? 1 : -1;
      for (int32_t slot = from; slot >= block.FirstSlot && slot <= block.LastSlot; slot += step) {
        Typ_DHeadSearchEntry entry;
        if (!reader.ReadEntry(slot, entry)) return false;
        if (entry.DeleteMark == 0) {
          LngPara_RecNo = entry.RecNo;
          return true;
        }
      }
    }
    return true;
  });
}

bool Fnc_GetFirstLastCustomer(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    return FirstLastOfLedger<Typ_TokuiSearchEntry>(search_detail::CustomerIndex, IntPara_Dir, LngPara_RecNo);
  });
}

bool Fnc_GetFirstLastSyouhin(int16_t IntPara_Dir, int32_t& LngPara_RecNo) {
  return Guarded([&] {
    return FirstLastOfLedger<Typ_GoodsSearchEntry>(search_detail::GoodsIndex, IntPara_Dir, LngPara_RecNo);
  });
}
