#include "common/search/index_reader.hpp"

#include <algorithm>
#include <map>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/stored_records.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/files/file_io.hpp"
#include "platform/files/mapped_file.hpp"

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
  files.counterRecord = KanriRecTokui;
  files.mode = KeyCompareMode::Text;
  return true;
}

bool GoodsIndex(int16_t keyNo, IndexFiles& files) {
  if (keyNo < 0 || keyNo > 3) return false;
  files.headerRecord = KanriRecGoodsIndex + keyNo;
  files.tableSlot = dataslot::kGoodsS1 + keyNo;
  files.blockSlot = dataslot::kGoodsS1S + keyNo;
  files.mainSlot = dataslot::kGoods;
  files.counterRecord = KanriRecGoods;
  files.mode = KeyCompareMode::Text;
  return true;
}

// What the readers have learned of one file through one open handle: its
// length then, and its mapping.
struct ReaderFile::Known {
  uint64_t serial = 0;  // files::Handle::Serial of the handle; 0: nothing known
  uint64_t size = 0;
  bool mapped = false;
  files::MappedFile map;
};

namespace {

// By path, kept from one reader to the next; a reader holds its own share
// while it reads.
using KnownTable = std::map<std::string, std::shared_ptr<ReaderFile::Known>>;
KnownTable& KnownFiles() {
  static KnownTable known;
  return known;
}

// One data folder has 24 table and block files, the management ledger and
// three main files; more paths than this means the data folder changed, and
// what no reader holds goes.
constexpr std::size_t kKnownKept = 56;

std::shared_ptr<ReaderFile::Known> KnownOf(const std::string& path) {
  KnownTable& known = KnownFiles();
  if (known.size() > kKnownKept) {
    std::erase_if(known, [](const auto& entry) { return entry.second.use_count() == 1; });
  }
  auto& slot = known[path];
  if (!slot) slot = std::make_shared<ReaderFile::Known>();
  return slot;
}

}  // namespace

ReaderFile::ReaderFile(int slot, int recordLength, Check check) : slot_(slot), len_(recordLength), check_(check) {}
ReaderFile::~ReaderFile() = default;

int32_t ReaderFile::Count() const {
  const auto len = static_cast<uint64_t>(len_);
  // A remainder of at least a tenth of a record is a record written in its
  // used part, as for every file.
  return static_cast<int32_t>(size_ / len + ((size_ % len) * 10 >= len ? 1 : 0));
}

bool ReaderFile::Look(bool ask) {
  looked_ = false;
  if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0 || len_ <= 0) return false;
  const files::Handle* handle = fileio::HandleOf(fileNo_);
  if (handle == nullptr) return false;
  if (!known_) known_ = KnownOf(handle->Path());
  Known& known = *known_;
  const bool systemIo = files::UsingSystemIo();
  if (ask || known.serial == 0 || known.serial != handle->Serial()) {
    files::FileIdentity id;
    int16_t err = 0;
    known.serial = 0;
    if (!handle->Identity(id, err)) return false;
    known.mapped = systemIo && known.map.Attach(*handle, id, /*writable=*/false);
    known.size = id.size;
    known.serial = handle->Serial();
  }
  size_ = known.size;
  mapped_ = systemIo && known.mapped && known.map.Data() != nullptr;
  looked_ = true;
  return true;
}

bool ReaderFile::Records(int32_t& records) {
  if (!looked_ && !Look(false)) return false;
  records = Count();
  return true;
}

bool ReaderFile::Refresh(int32_t& records) {
  if (!Look(true)) return false;
  records = Count();
  return true;
}

bool ReaderFile::Checked(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  if (checked_ && check_ == Check::Once) return true;
  checked_ = retry.Do([&](int16_t& err) {
    if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0) {
      err = files::kErrBadFileNameOrNumber;
      return false;
    }
    return check_ == Check::Once ? fileio::CheckBytes(fileNo_, 0, 0, /*forWrite=*/false, err)
                                 : fileio::CheckBytes(fileNo_, offset, len, /*forWrite=*/false, err);
  });
  return checked_;
}

bool ReaderFile::Read(uint64_t offset, void* buffer, std::size_t len, dataio::Retry& retry) {
  if (!Checked(offset, len, retry) || (!looked_ && !Look(false))) return false;
  if (mapped_) {
    // Only below the length last asked: a page past the end of the file
    // must not be touched. A read reaching past it asks again.
    if (offset + len > size_ && !Look(true)) return false;
    const files::MappedFile& map = known_->map;
    if (mapped_ && offset + len <= map.Capacity()) {
      auto* out = static_cast<char*>(buffer);
      const std::size_t present =
          offset >= size_ ? 0 : static_cast<std::size_t>(std::min<uint64_t>(len, size_ - offset));
      if (files::CopyFromMapping(out, map.Data() + offset, present)) {
        std::memset(out + present, 0, len - present);
        return true;
      }
      // Cut short behind the file layer's back: the handle reads what is left.
      mapped_ = false;
      known_->serial = 0;
    }
  }
  return retry.Do([&](int16_t& err) { return fileio::ReadBytesAt(fileNo_, offset, buffer, len, false, err); });
}

IndexView::IndexView(const IndexFiles& files)
    : files_(files),
      kanri_(dataslot::kKanri, dataslot::RecordLength(dataslot::kKanri), ReaderFile::Check::EachRead),
      table_(files.tableSlot, kSearchEntrySlotLength),
      blockFile_(files.blockSlot, kSearchBlockSlotLength),
      mainFile_(files.mainSlot, dataslot::RecordLength(files.mainSlot)) {}

bool IndexView::ReadHeader(dataio::Retry& retry) {
  if (headerRead_) return true;
  Typ_Kanri header{};
  if (files_.headerRecord < 1 ||
      !kanri_.Read(static_cast<uint64_t>(files_.headerRecord - 1) * static_cast<uint64_t>(kanri_.RecordLength()),
                   &header, sizeof header, retry)) {
    return false;
  }
  // The count first: every record it covers was written whole before it.
  if (files_.counterRecord != 0 && !Fnc_StoredRecordCount(files_.counterRecord, storedCount_)) return false;
  int32_t blockRecords = 0;
  if (!blockFile_.Records(blockRecords) || !table_.Records(tableSlots_) || !mainFile_.Records(mainRecords_)) {
    return false;
  }
  const int32_t count = header.KanriLong[kanri_index::kBlockCount];
  // The block file may have grown since its length was last asked.
  if (count > blockRecords && !blockFile_.Refresh(blockRecords)) return false;
  blocks_ = std::clamp<int32_t>(count, 0, blockRecords);
  headerRead_ = true;
  return true;
}

bool IndexView::ReadBlock(int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry) {
  block = Typ_SearchBlock{};
  if (blockNo < 1) return false;
  return blockFile_.Read(static_cast<uint64_t>(blockNo - 1) * kSearchBlockSlotLength, &block, sizeof block, retry);
}

bool IndexView::HoldsEntries(const Typ_SearchBlock& block) {
  if (search_detail::HoldsEntries(block, tableSlots_)) return true;
  int32_t now = 0;
  if (block.LastSlot <= tableSlots_ || !table_.Refresh(now) || now <= tableSlots_) return false;
  tableSlots_ = now;
  return search_detail::HoldsEntries(block, tableSlots_);
}

bool IndexView::HoldsRecord(int32_t recNo) {
  if (recNo < 1 || (storedCount_ >= 0 && recNo > storedCount_)) return false;
  if (recNo <= mainRecords_) return true;
  int32_t now = 0;
  if (!mainFile_.Refresh(now) || now <= mainRecords_) return false;
  mainRecords_ = now;
  return recNo <= mainRecords_;
}

bool IndexView::FindBlock(std::string_view key, int32_t& blockNo, dataio::Retry& retry) {
  if (!ReadHeader(retry)) return false;
  const int32_t n = blocks_;
  if (n == 0) {
    blockNo = 0;
    return true;
  }
  const int parts = KeyParts(files_.mode);
  int32_t low = 1, high = n, p = 0;
  bool hit = false;
  Typ_SearchBlock block;
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    if (!ReadBlock(mid, block, retry)) return false;
    const int c = Compare(files_.mode, key, LowKeyText(block, parts));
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
    if (!ReadBlock(result - 1, block, retry)) return false;
    if (Compare(files_.mode, key, HighKeyText(block, parts)) > 0) break;
    --result;
  }
  blockNo = result;
  return true;
}

bool FindBlock(const IndexFiles& files, std::string_view key, int32_t& blockNo) {
  dataio::Retry retry;
  IndexView view(files);
  return view.FindBlock(key, blockNo, retry);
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
