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
#include "platform/files/memory_file.hpp"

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
MemoryBuild* g_build = nullptr;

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

IndexFile::IndexFile(int slot, int recordLength) : slot_(slot), len_(recordLength) {}
IndexFile::~IndexFile() = default;

bool IndexFile::Prepare(dataio::Retry& retry) {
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
  if (memory_ != nullptr) {
    const std::size_t present = static_cast<std::size_t>(std::min<uint64_t>(len, size_ - offset));
    std::memcpy(out, memory_->Data() + offset, present);
    std::memset(out + present, 0, len - present);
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
  if (memory_ != nullptr) {
    if (!memory_->Extend(offset + len)) return false;
    std::memcpy(memory_->Data() + offset, data, len);
    size_ = memory_->Size();
    written_ = true;
    return true;
  }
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

const char* IndexFile::BytesAt(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry) || offset + len > size_) return nullptr;
  if (memory_ != nullptr) return memory_->Data() + offset;
  if (map_ == nullptr || offset + len > map_->Capacity()) return nullptr;
  return map_->Data() + offset;
}

char* IndexFile::MappedRange(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  const char* at = BytesAt(offset, len, retry);
  if (at != nullptr && memory_ != nullptr) written_ = true;
  return const_cast<char*>(at);
}

bool IndexFile::HoldInMemory(dataio::Retry& retry) {
  if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0) return false;
  // The length once, the bytes in one read.
  uint64_t length = 0;
  int16_t err = 0;
  auto memory = std::make_unique<files::MemoryFile>();
  if (!fileio::FileLength(fileNo_, length, err) || !memory->Extend(length)) return false;
  if (length > 0 && !retry.Do([&](int16_t& e) {
        return fileio::ReadBytesAt(fileNo_, 0, memory->Data(), static_cast<std::size_t>(length), false, e);
      })) {
    return false;
  }
  memory_ = std::move(memory);
  map_ = nullptr;
  size_ = memory_->Size();
  written_ = false;
  ready_ = true;
  return true;
}

bool IndexFile::WriteBack(dataio::Retry& retry) {
  if (memory_ == nullptr || !written_) return true;
  // The file never shrank since it was read: it ends up holding exactly
  // these bytes.
  if (!retry.Do([&](int16_t& err) {
        return fileio::WriteBytesAt(fileNo_, 0, memory_->Data(), static_cast<std::size_t>(memory_->Size()), false,
                                    err);
      })) {
    return false;
  }
  written_ = false;
  return true;
}

bool IndexFile::Pad(int32_t recordNo, dataio::Retry& retry) {
  int32_t present = 0;
  if (!Records(present, retry)) return false;
  if (recordNo <= present + 1) return true;
  const auto len = static_cast<uint64_t>(len_);
  if (memory_ != nullptr) {
    // As the write of blank records below: zeros from the first record not
    // counted, the added bytes 0 already.
    const uint64_t from = static_cast<uint64_t>(present) * len;
    const uint64_t to = (static_cast<uint64_t>(recordNo) - 1) * len;
    const uint64_t kept = std::min(size_, to);
    if (!memory_->Extend(to)) return false;
    if (kept > from) std::memset(memory_->Data() + from, 0, static_cast<std::size_t>(kept - from));
    size_ = memory_->Size();
    written_ = true;
    return true;
  }
  // The blank records one after the other, as one write.
  const std::vector<char> blank(static_cast<std::size_t>((static_cast<uint64_t>(recordNo) - 1 - present) * len), 0);
  return Write(static_cast<uint64_t>(present) * len, blank.data(), blank.size(), retry);
}

Session::Session(const Index& ix, Kept)
    : table(ix.TableSlot(true), kSearchEntrySlotLength),
      mirror(ix.MirrorSlot(true), static_cast<int>(sizeof(Typ_SearchMirror))),
      blocks(ix.BlockSlot(true), kSearchBlockSlotLength) {}

Session::Session(const Index& ix) : Session(ix, Kept{}) {
  // An update of a ledger built in memory runs on the build's session.
  if (g_reference || g_current != nullptr || MemoryBuild::For(ix) != nullptr) return;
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
  if (const MemoryBuild* build = MemoryBuild::For(ix)) return build->SessionOf(ix.kind);
  return g_current != nullptr && g_ledger == &ix.ledger && g_kind == ix.kind ? g_current : nullptr;
}

IndexFile* Session::FileOf(int slot) {
  if (g_build != nullptr) {
    if (IndexFile* file = g_build->FileOf(slot)) return file;
  }
  if (g_current == nullptr) return nullptr;
  for (IndexFile* file : {&g_current->table, &g_current->mirror, &g_current->blocks}) {
    if (file->Slot() == slot) return file;
  }
  return nullptr;
}

MemoryBuild::MemoryBuild(const Ledger& ledger) : ledger_(ledger) {}

MemoryBuild::~MemoryBuild() { End(); }

MemoryBuild* MemoryBuild::For(const Index& ix) {
  return g_build != nullptr && &g_build->ledger_ == &ix.ledger ? g_build : nullptr;
}

Session* MemoryBuild::SessionOf(int16_t kind) const {
  if (kind < 0 || static_cast<std::size_t>(kind) >= sessions_.size()) return nullptr;
  return sessions_[static_cast<std::size_t>(kind)].get();
}

IndexFile* MemoryBuild::FileOf(int slot) const {
  for (const auto& session : sessions_) {
    for (IndexFile* file : {&session->table, &session->mirror, &session->blocks}) {
      if (file->Slot() == slot) return file;
    }
  }
  return nullptr;
}

bool MemoryBuild::Begin(dataio::Retry& retry) {
  if (g_reference || g_build != nullptr || g_current != nullptr) return false;
  End();
  // Only files that no other handle can open may be held in memory.
  for (int16_t kind = 0; kind < ledger_.kinds; ++kind) {
    const Index ix{ledger_, kind};
    for (int slot : {ix.TableSlot(false), ix.MirrorSlot(false), ix.BlockSlot(false)}) {
      const std::string& path = DataFilePath[static_cast<std::size_t>(slot)];
      if (path.empty() || !files::ClaimedHere(path)) return false;
    }
  }
  std::vector<std::unique_ptr<Session>> sessions;
  std::vector<Typ_Kanri> headers;
  for (int16_t kind = 0; kind < ledger_.kinds; ++kind) {
    const Index ix{ledger_, kind};
    auto session = std::unique_ptr<Session>(new Session(ix, Session::Kept{}));
    Typ_Kanri header;
    int32_t records = 0;
    if (!session->table.HoldInMemory(retry) || !session->mirror.HoldInMemory(retry) ||
        !session->blocks.HoldInMemory(retry) || !ReadHeader(ix, true, header, retry) ||
        !ReadCounter(ix, records, retry)) {
      return false;
    }
    session->header = header;
    session->counter = records;
    session->inMemory = true;
    sessions.push_back(std::move(session));
    headers.push_back(header);
  }
  sessions_ = std::move(sessions);
  headersAtBegin_ = std::move(headers);
  g_build = this;
  return true;
}

bool MemoryBuild::WriteOut(dataio::Retry& retry) {
  if (g_build != this) return false;
  // The files first, then the headers that count their blocks.
  bool written = true;
  for (const auto& session : sessions_) {
    written = written && session->table.WriteBack(retry) && session->mirror.WriteBack(retry) &&
              session->blocks.WriteBack(retry);
  }
  for (std::size_t kind = 0; written && kind < sessions_.size(); ++kind) {
    const Typ_Kanri& header = *sessions_[kind]->header;
    if (std::memcmp(&header, &headersAtBegin_[kind], sizeof header) == 0) continue;
    written = dataio::WriteRecord(Index::KanriSlot(true), Index{ledger_, static_cast<int16_t>(kind)}.HeaderRecord(),
                                  header, retry);
  }
  End();
  return written;
}

void MemoryBuild::End() {
  if (g_build == this) g_build = nullptr;
  sessions_.clear();
  headersAtBegin_.clear();
}

bool AdjustMirror(const Index& ix, int32_t records, std::vector<int32_t> recNos, MirrorRule rule, int32_t p,
                  int32_t last, dataio::Retry& retry) {
  Session* session = Session::For(ix);
  if (session == nullptr) return false;
  IndexFile& mirror = session->mirror;
  int32_t present = 0;
  if (!mirror.Records(present, retry)) return false;
  // Records 1..records inside the file. A record named twice is changed
  // once: every new value is worked out from the old values before any is
  // written.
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

  // The values from the first to the last record named: where they lie
  // (mapping or memory), else the span in one read and one write.
  const auto [low, high] = std::minmax_element(recNos.begin(), recNos.end());
  const int32_t first = *low, top = *high;
  const uint64_t firstOffset = static_cast<uint64_t>(first - 1) * sizeof(int32_t);
  const std::size_t spanBytes = static_cast<std::size_t>(top - first + 1) * sizeof(int32_t);
  char* values = mirror.InPlace() ? mirror.MappedRange(firstOffset, spanBytes, retry) : nullptr;
  std::vector<int32_t> span;
  if (values == nullptr) {
    span.resize(static_cast<std::size_t>(top - first + 1));
    if (!mirror.Read(firstOffset, span.data(), spanBytes, retry)) return false;
    values = reinterpret_cast<char*>(span.data());
  }
  auto at = [&](int32_t r) { return values + static_cast<std::size_t>(r - first) * sizeof(int32_t); };
  std::vector<int32_t> changed(recNos.size());
  int32_t lastChanged = 0;
  for (std::size_t i = 0; i < recNos.size(); ++i) {
    int32_t v = 0;
    std::memcpy(&v, at(recNos[i]), sizeof v);
    changed[i] = change(v);
    if (changed[i] != v) lastChanged = std::max(lastChanged, recNos[i]);
  }
  for (std::size_t i = 0; i < recNos.size(); ++i) {
    int32_t v = 0;
    std::memcpy(&v, at(recNos[i]), sizeof v);
    if (v != changed[i]) std::memcpy(at(recNos[i]), &changed[i], sizeof v);
  }
  if (lastChanged != 0 && !span.empty() && !mirror.Write(firstOffset, span.data(), spanBytes, retry)) return false;
  // The walk wrote back whole chunks: zero records up to the end of the
  // furthest changed chunk, the chunk of the highest changed record.
  const int64_t chunkEnd = lastChanged == 0 ? 0 : ChunkEnd(lastChanged, records);
  if (chunkEnd > present && !mirror.Pad(static_cast<int32_t>(chunkEnd) + 1, retry)) return false;
  Observe({MoveTarget::Mirror, first, top - first + 1, first, lastChanged != 0});
  return true;
}

}  // namespace keyindex::engine
