#include "common/search/index_reader.hpp"

#include <algorithm>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "platform/codepage/codepage.hpp"

namespace search_detail {

bool SlipIndex(int16_t keyNo, IndexFiles& files) {
  if (keyNo < 0 || keyNo > 4) return false;
  files.headerRecord = KanriRecDenpyouIndex + keyNo;
  files.tableSlot = dataslot::kDHeadS1 + keyNo;
  files.blockSlot = dataslot::kDHeadS1S + keyNo;
  files.mainSlot = dataslot::kDHead;
  files.mode = SlipKeyCompareMode(keyNo, DenpyouNoKind);
  return true;
}

bool CustomerIndex(int16_t keyNo, IndexFiles& files) {
  if (keyNo < 0 || keyNo > 2) return false;
  files.headerRecord = KanriRecTokuiIndex + keyNo;
  files.tableSlot = dataslot::kTokuiS1 + keyNo;
  files.blockSlot = dataslot::kTokuiS1S + keyNo;
  files.mainSlot = dataslot::kTokui;
  files.mode = KeyCompareMode::Text;
  return true;
}

bool GoodsIndex(int16_t keyNo, IndexFiles& files) {
  if (keyNo < 0 || keyNo > 3) return false;
  files.headerRecord = KanriRecGoodsIndex + keyNo;
  files.tableSlot = dataslot::kGoodsS1 + keyNo;
  files.blockSlot = dataslot::kGoodsS1S + keyNo;
  files.mainSlot = dataslot::kGoods;
  files.mode = KeyCompareMode::Text;
  return true;
}

bool ReadExtent(const IndexFiles& files, dataio::Retry& retry, Extent& extent) {
  Typ_Kanri header;
  int32_t blockRecords = 0;
  if (!dataio::ReadRecord(dataslot::kKanri, files.headerRecord, header, retry) ||
      !dataio::RecordCount(files.blockSlot, blockRecords) || !dataio::RecordCount(files.tableSlot, extent.tableSlots) ||
      !dataio::RecordCount(files.mainSlot, extent.mainRecords)) {
    return false;
  }
  extent.blocks = std::clamp<int32_t>(header.KanriLong[kanri_index::kBlockCount], 0, blockRecords);
  return true;
}

bool ReadBlock(const IndexFiles& files, int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry) {
  return dataio::ReadRecord(files.blockSlot, blockNo, block, retry);
}

bool FindBlock(const IndexFiles& files, std::string_view key, int32_t& blockNo) {
  dataio::Retry retry;
  Extent extent;
  if (!ReadExtent(files, retry, extent)) return false;
  const int32_t n = extent.blocks;
  if (n == 0) {
    blockNo = 0;
    return true;
  }
  const int parts = KeyParts(files.mode);
  int32_t low = 1, high = n, p = 0;
  bool hit = false;
  Typ_SearchBlock block;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (!ReadBlock(files, mid, block, retry)) return false;
    const int c = Compare(files.mode, key, LowKeyText(block, parts));
    if (c == 0) {
      hit = true;
      p = mid;
      break;
    }
    if (c > 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (!hit) p = low;
  int32_t result = p > 1 ? p - 1 : 1;
  // Equal keys may fill several blocks: go back to the first block of the run.
  while (hit && result > 1) {
    if (!ReadBlock(files, result - 1, block, retry)) return false;
    if (Compare(files.mode, key, HighKeyText(block, parts)) > 0) break;
    --result;
  }
  blockNo = result;
  return true;
}

bool BeginsWith(std::string_view text, std::string_view prefix) {
  const std::u16string t = cp932::ToUtf16(text), p = cp932::ToUtf16(prefix);
  return t.size() >= p.size() && t.compare(0, p.size(), p) == 0;
}

int ComparePrefix(std::string_view prefix, std::string_view text) {
  const std::u16string t = cp932::ToUtf16(text), p = cp932::ToUtf16(prefix);
  const std::u16string head = t.substr(0, p.size());
  return p < head ? -1 : (head < p ? 1 : 0);
}

std::string RemoveDateSeparators(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '/' && c != '-') out += c;
  }
  return out;
}

}  // namespace search_detail
