#include "keyindex/session.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "keyindex/engine.hpp"
#include "platform/files/file_io.hpp"
#include "platform/files/mapped_file.hpp"

namespace keyindex::engine {
namespace {

bool g_reference = false;
Session* g_current = nullptr;
const Ledger* g_ledger = nullptr;
int16_t g_kind = -1;

// The mappings of the index files, by path, kept from one update to the next
// and checked again at each (files::MappedFile::Attach).
std::map<std::string, std::unique_ptr<files::MappedFile>>& Mappings() {
  static std::map<std::string, std::unique_ptr<files::MappedFile>> mappings;
  return mappings;
}

// A program writes the indexes of one data folder, 12 files at most; more
// paths than this means the data folder changed, and the old ones' mappings
// go (before a session uses any).
constexpr std::size_t kMappingsKept = 36;

files::MappedFile& MappingOf(const std::string& path) {
  auto& slot = Mappings()[path];
  if (!slot) slot = std::make_unique<files::MappedFile>();
  return *slot;
}

// Last record of the walk's chunk that holds record `r` of 1..records:
// chunks of 1,000 first, then of 100, 10 and 1.
int64_t ChunkEnd(int64_t r, int64_t records) {
  int64_t base = 0;
  for (int64_t size : {1000, 100, 10, 1}) {
    const int64_t span = (records - base) / size * size;
    if (r <= base + span) return base + (r - base + size - 1) / size * size;
    base += span;
  }
  return r;
}

const KnownCounter* g_known = nullptr;

}  // namespace

KnownCounter::KnownCounter(int32_t counterRecord, int32_t counter, int32_t mainRecordsAtLeast)
    : record_(counterRecord), counter_(counter), records_(mainRecordsAtLeast), previous_(g_known) {
  g_known = this;
}

KnownCounter::~KnownCounter() { g_known = previous_; }

bool KnownCounter::Get(int32_t counterRecord, int32_t& counter) {
  if (g_reference) return false;
  for (const KnownCounter* k = g_known; k != nullptr; k = k->previous_) {
    if (k->record_ != counterRecord) continue;
    if (!dataio::CounterFitsFile(k->counter_, k->records_)) return false;
    counter = k->counter_;
    return true;
  }
  return false;
}

void SetReferencePath(bool on) { g_reference = on; }
bool ReferencePath() { return g_reference; }

bool IndexFile::Ready(dataio::Retry& retry) {
  if (ready_) return true;
  if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0) return false;
  // Once per file and update: no other handle may hold a lock in the file.
  if (!retry.Do([&](int16_t& err) { return fileio::CheckBytes(fileNo_, 0, 0, true, err); })) return false;
  map_ = nullptr;
  const files::Handle* handle = fileio::HandleOf(fileNo_);
  if (handle == nullptr) return false;
  if (files::UsingSystemIo()) {
    files::MappedFile& mapping = MappingOf(handle->Path());
    if (mapping.Attach(*handle)) map_ = &mapping;
  }
  if (map_ != nullptr) {
    size_ = map_->Size();
  } else {
    int16_t err = 0;
    if (!fileio::FileLength(fileNo_, size_, err)) return false;
  }
  ready_ = true;
  return true;
}

bool IndexFile::Records(int32_t& records, dataio::Retry& retry) {
  if (!Ready(retry)) return false;
  const auto len = static_cast<uint64_t>(len_);
  // A remainder of at least a tenth of a record counts, as for every file.
  records = static_cast<int32_t>(size_ / len + ((size_ % len) * 10 >= len ? 1 : 0));
  return true;
}

bool IndexFile::Read(uint64_t offset, void* buffer, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry)) return false;
  auto* out = static_cast<char*>(buffer);
  if (offset >= size_) {
    std::memset(out, 0, len);
    return true;
  }
  if (map_ != nullptr && offset + len <= map_->Capacity()) {
    const std::size_t present = static_cast<std::size_t>(std::min<uint64_t>(len, size_ - offset));
    std::memcpy(out, map_->Data() + offset, present);
    std::memset(out + present, 0, len - present);
    return true;
  }
  return retry.Do([&](int16_t& err) { return fileio::ReadBytesAt(fileNo_, offset, buffer, len, false, err); });
}

bool IndexFile::Write(uint64_t offset, const void* data, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry)) return false;
  if (map_ != nullptr && offset + len <= size_ && offset + len <= map_->Capacity()) {
    std::memcpy(map_->Data() + offset, data, len);
    return true;
  }
  if (!retry.Do([&](int16_t& err) { return fileio::WriteBytesAt(fileNo_, offset, data, len, false, err); })) {
    return false;
  }
  size_ = std::max<uint64_t>(size_, offset + len);
  return true;
}

char* IndexFile::MappedRange(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry) || map_ == nullptr || offset + len > size_ || offset + len > map_->Capacity()) return nullptr;
  return map_->Data() + offset;
}

bool IndexFile::Pad(int32_t recordNo, dataio::Retry& retry) {
  int32_t present = 0;
  if (!Records(present, retry)) return false;
  if (recordNo <= present + 1) return true;
  // The blank records one after the other, as one write.
  const auto len = static_cast<uint64_t>(len_);
  const std::vector<char> blank(static_cast<std::size_t>((static_cast<uint64_t>(recordNo) - 1 - present) * len), 0);
  return Write(static_cast<uint64_t>(present) * len, blank.data(), blank.size(), retry);
}

Session::Session(const Index& ix)
    : table(ix.TableSlot(true), kSearchEntrySlotLength),
      mirror(ix.MirrorSlot(true), static_cast<int>(sizeof(Typ_SearchMirror))),
      blocks(ix.BlockSlot(true), kSearchBlockSlotLength) {
  if (g_reference || g_current != nullptr) return;
  owner_ = true;
  if (Mappings().size() > kMappingsKept) Mappings().clear();
  g_current = this;
  g_ledger = &ix.ledger;
  g_kind = ix.kind;
}

Session::~Session() {
  if (!owner_) return;
  g_current = nullptr;
  g_ledger = nullptr;
  g_kind = -1;
}

Session* Session::For(const Index& ix) {
  return g_current != nullptr && g_ledger == &ix.ledger && g_kind == ix.kind ? g_current : nullptr;
}

IndexFile* Session::FileOf(int slot) {
  if (g_current == nullptr) return nullptr;
  for (IndexFile* file : {&g_current->table, &g_current->mirror, &g_current->blocks}) {
    if (file->Slot() == slot) return file;
  }
  return nullptr;
}

bool AdjustMirror(const Index& ix, int32_t records, std::vector<int32_t> recNos, MirrorRule rule, int32_t p,
                  int32_t last, dataio::Retry& retry) {
  Session* session = Session::For(ix);
  if (session == nullptr) return false;
  IndexFile& mirror = session->mirror;
  int32_t present = 0;
  if (!mirror.Records(present, retry)) return false;
  // Records 1..records inside the file, each once.
  std::sort(recNos.begin(), recNos.end());
  recNos.erase(std::unique(recNos.begin(), recNos.end()), recNos.end());
  recNos.erase(std::remove_if(recNos.begin(), recNos.end(),
                              [&](int32_t r) { return r < 1 || r > records || r > present; }),
               recNos.end());
  auto change = [&](int32_t v) {
    if (rule == MirrorRule::Remove && v == p) return 0;
    if (rule == MirrorRule::Remove) return v > p && v <= last ? v - 1 : v;
    return v >= p && v <= last ? v + 1 : v;
  };
  if (recNos.empty()) return true;
  Yield();

  // The values from the first to the last record named: through the mapping
  // each where it lies, else the span in one read and one write.
  const int32_t first = recNos.front(), top = recNos.back();
  const uint64_t firstOffset = static_cast<uint64_t>(first - 1) * sizeof(int32_t);
  const bool mapped = mirror.Mapping() != nullptr;
  std::vector<int32_t> span(mapped ? 0 : static_cast<std::size_t>(top - first + 1));
  if (!mapped && !mirror.Read(firstOffset, span.data(), span.size() * sizeof(int32_t), retry)) return false;
  int64_t chunkEnd = 0;
  bool changed = false;
  for (int32_t r : recNos) {
    const uint64_t offset = static_cast<uint64_t>(r - 1) * sizeof(int32_t);
    int32_t v = 0;
    if (mapped) {
      if (!mirror.Read(offset, &v, sizeof v, retry)) return false;
    } else {
      v = span[static_cast<std::size_t>(r - first)];
    }
    const int32_t now = change(v);
    if (now == v) continue;
    changed = true;
    chunkEnd = std::max(chunkEnd, ChunkEnd(r, records));
    if (mapped) {
      if (!mirror.Write(offset, &now, sizeof now, retry)) return false;
    } else {
      span[static_cast<std::size_t>(r - first)] = now;
    }
  }
  if (changed && !mapped && !mirror.Write(firstOffset, span.data(), span.size() * sizeof(int32_t), retry)) {
    return false;
  }
  // The walk wrote back whole chunks: zero records up to the end of the
  // furthest changed chunk.
  if (chunkEnd > present && !mirror.Pad(static_cast<int32_t>(chunkEnd) + 1, retry)) return false;
  Observe({MoveTarget::Mirror, first, top - first + 1, first, changed});
  return true;
}

}  // namespace keyindex::engine
