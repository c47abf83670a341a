/*
 * Runs index updates on three files per index (table, mirror, blocks) and hides from the callers
 * where the bytes lie: a mapping, a file handle, or memory. An update opens a Session, which
 * registers itself in file-level globals so that the primitives called below it find the same
 * files through Session::For or Session::FileOf. A MemoryBuild, while it stands, answers those
 * lookups first for its ledger, and its changes reach the files only through WriteOut.
 * AdjustMirror uses the found session to shift the mirror values after a move. The globals have no
 * locking, so all of this must run on one thread.
 */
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
#include "keyindex/entry_store.hpp"
#include "platform/files/file_io.hpp"
#include "platform/files/mapped_file.hpp"
#include "platform/files/memory_file.hpp"

namespace keyindex::engine {
namespace {

bool g_reference = false;
// Set and cleared together by the one Session that owns them. The ledger is compared by address,
// so an Index built afresh still finds the session when it names the same Ledger object.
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

// Creates an empty mapping at the first use of a path. The map holds pointers, so a returned
// reference stays good while other paths are added, and ends only when the map is cleared.
files::MappedFile& MappingOf(const std::string& path) {
  auto& slot = Mappings()[path];
  if (!slot) slot = std::make_unique<files::MappedFile>();
  return *slot;
}

// Last record of the walk's chunk that holds record `r` of 1..records:
// chunks of 1,000 first, then of 100, 10 and 1.
int64_t ChunkEnd(int64_t r, int64_t records) {
  // With 2,345 records the chunks end at 1000, 2000, then 2100, 2200, 2300, then 2310 to 2340,
  // then one by one. Record 2,150 is past 2,000, so base becomes 2,000 and the size 100: 2000 +
  // (150 + 99) / 100 * 100 = 2200.
  int64_t base = 0;
  for (int64_t size : {1000, 100, 10, 1}) {
    const int64_t span = (records - base) / size * size;
    if (r <= base + span) return base + (r - base + size - 1) / size * size;
    base += span;
  }
  // Reached only when r lies above records, where no chunk holds it.
  return r;
}

// Head of a chain of the standing KnownCounter objects, newest first.
const KnownCounter* g_known = nullptr;
MemoryBuild* g_build = nullptr;

}  // namespace

KnownCounter::KnownCounter(int32_t counterRecord, int32_t counter, int32_t mainRecordsAtLeast)
    : record_(counterRecord), counter_(counter), records_(mainRecordsAtLeast), previous_(g_known) {
  g_known = this;
}

// Puts back the head found at construction, so nested objects must end in the reverse order of
// their making, as locals do.
KnownCounter::~KnownCounter() { g_known = previous_; }

bool KnownCounter::Get(int32_t counterRecord, int32_t& counter) {
  if (g_reference) return false;
  for (const KnownCounter* k = g_known; k != nullptr; k = k->previous_) {
    if (k->record_ != counterRecord) continue;
    // The newest object for the record decides alone: when its counter does not fit, older ones
    // are not asked and the caller has to read the record itself.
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

// Runs at the first access through Ready. It fixes the file number, picks mapping or handle, and
// takes the length once; ready_ is set last, so a failed attempt is made again at the next access.
bool IndexFile::Prepare(dataio::Retry& retry) {
  if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0) return false;
  // Once per file and update: no other handle may hold a lock in the file.
  if (!retry.Do([&](int16_t& err) { return fileio::CheckBytes(fileNo_, 0, 0, true, err); })) return false;
  map_ = nullptr;
  const files::Handle* handle = fileio::HandleOf(fileNo_);
  if (handle == nullptr) return false;
  if (files::UsingSystemIo()) {
    files::MappedFile& mapping = MappingOf(handle->Path());
    // A mapping that cannot attach is no error: map_ stays null and the handle serves every
    // access.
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

// With records of 1,000 bytes, a file of 2,030 bytes holds 2 (30 * 10 is below 1,000) and one of
// 2,100 bytes holds 3 (100 * 10 reaches it).
bool IndexFile::Records(int32_t& records, dataio::Retry& retry) {
  if (!Ready(retry)) return false;
  const auto len = static_cast<uint64_t>(len_);
  // A remainder of at least a tenth of a record counts, as for every file.
  records = static_cast<int32_t>(size_ / len + ((size_ % len) * 10 >= len ? 1 : 0));
  return true;
}

// Tries the held entries, the held bytes, the mapping and the handle in that order. The caller
// need not check the length: a read of 8 bytes at offset 96 of a 100-byte memory file copies 4 and
// zeroes 4.
bool IndexFile::Read(uint64_t offset, void* buffer, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry)) return false;
  auto* out = static_cast<char*>(buffer);
  if (offset >= size_) {
    std::memset(out, 0, len);
    return true;
  }
  if (entries_ != nullptr) {
    entries_->Read(offset, out, len);
    return true;
  }
  if (memory_ != nullptr) {
    const std::size_t present = static_cast<std::size_t>(std::min<uint64_t>(len, size_ - offset));
    std::memcpy(out, memory_->Data() + offset, present);
    std::memset(out + present, 0, len - present);
    return true;
  }
  // The range must fit the mapped capacity, which is checked apart from the file's length; a range
  // beyond it goes through the handle.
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
  if (entries_ != nullptr) {
    if (!entries_->Write(offset, data, len)) return false;
    size_ = entries_->Size();
    written_ = true;
    return true;
  }
  if (memory_ != nullptr) {
    // The extension comes first, so that the copy below has bytes to land in, and Data() is asked
    // for only afterwards.
    if (!memory_->Extend(offset + len)) return false;
    std::memcpy(memory_->Data() + offset, data, len);
    size_ = memory_->Size();
    written_ = true;
    return true;
  }
  // Only a change inside the present length is stored through the mapping, since storing there
  // cannot lengthen a file. Anything that reaches past the end goes through the handle, and size_
  // follows it. written_ stays false on both ways, as WriteBack has nothing to do for them.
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

// Returns nullptr for held entries even when the range exists, because an EntryStore is reached
// through its own calls and not as raw bytes. Callers need another way for that case.
const char* IndexFile::BytesAt(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  if (!Ready(retry) || offset + len > size_ || entries_ != nullptr) return nullptr;
  if (memory_ != nullptr) return memory_->Data() + offset;
  if (map_ == nullptr || offset + len > map_->Capacity()) return nullptr;
  return map_->Data() + offset;
}

char* IndexFile::MappedRange(uint64_t offset, std::size_t len, dataio::Retry& retry) {
  const char* at = BytesAt(offset, len, retry);
  // The stores made through the pointer cannot be seen from here, so the file counts as written as
  // soon as the pointer is handed out.
  if (at != nullptr && memory_ != nullptr) written_ = true;
  return const_cast<char*>(at);
}

// The check to make before RecordAt, Int32At, Int32sAt or MoveUp, which test no bounds themselves.
// For held entries it compares counts only, so a true result does not mean that RecordAt gives a
// pointer.
bool IndexFile::RecordsInPlace(int32_t first, int32_t last, dataio::Retry& retry) {
  if (first < 1 || last < first) return false;
  if (entries_ != nullptr) return last <= entries_->Records();
  const auto len = static_cast<uint64_t>(len_);
  return BytesAt(static_cast<uint64_t>(first - 1) * len, static_cast<std::size_t>(last - first + 1) * len, retry) !=
         nullptr;
}

const char* IndexFile::RecordAt(int32_t recordNo) const {
  if (entries_ != nullptr) return nullptr;
  // Without held bytes map_ is used unchecked, so the record must have passed RecordsInPlace.
  const char* data = memory_ != nullptr ? memory_->Data() : map_->Data();
  return data + static_cast<std::size_t>(recordNo - 1) * static_cast<std::size_t>(len_);
}

int32_t IndexFile::Int32At(int32_t recordNo, std::size_t offset) const {
  int32_t value = 0;
  const uint64_t at = static_cast<uint64_t>(recordNo - 1) * static_cast<uint64_t>(len_) + offset;
  if (entries_ != nullptr) {
    // The store keeps this one field reachable by index, counted from 0, which spares laying out
    // entry bytes. Other offsets go through its byte-wise Read.
    if (offset == entries_->FieldOffset()) return entries_->Field(recordNo - 1);
    entries_->Read(at, &value, sizeof value);
    return value;
  }
  std::memcpy(&value, RecordAt(recordNo) + offset, sizeof value);
  return value;
}

// Tests the offset once for the whole run instead of once per value; other cases fall back to
// Int32At.
void IndexFile::Int32sAt(int32_t first, int32_t count, std::size_t offset, int32_t* out) const {
  if (entries_ != nullptr && offset == entries_->FieldOffset()) {
    for (int32_t i = 0; i < count; ++i) out[i] = entries_->Field(first - 1 + i);
    return;
  }
  for (int32_t i = 0; i < count; ++i) out[i] = Int32At(first + i, offset);
}

// Moves records first..first + count - 1 one place up: first 5 and count 3 put records 5, 6, 7
// into 6, 7, 8. Record first + count must exist already, as nothing is extended here.
void IndexFile::MoveUp(int32_t first, int32_t count) {
  if (count <= 0) return;
  written_ = written_ || memory_ != nullptr || entries_ != nullptr;
  if (entries_ != nullptr) {
    entries_->MoveUp(first - 1, count);
    return;
  }
  char* at = const_cast<char*>(RecordAt(first));
  // Source and target overlap in all but one record when count is above 1, which memmove allows
  // and memcpy does not.
  std::memmove(at + len_, at, static_cast<std::size_t>(count) * static_cast<std::size_t>(len_));
}

// Loads into a local object and takes it over only after every read succeeded. Afterwards exactly
// one of entries_ and memory_ is set and map_ is null, so that no access goes past the held copy.
bool IndexFile::HoldInMemory(dataio::Retry& retry, const EntryShape* shape) {
  if (!dataslot::FileNoOf(slot_, fileNo_) || fileNo_ == 0) return false;
  // The length once, the bytes in one read (in parts for entries).
  uint64_t length = 0;
  int16_t err = 0;
  if (!fileio::FileLength(fileNo_, length, err)) return false;
  auto read = [&](uint64_t offset, char* to, std::size_t len) {
    return retry.Do([&](int16_t& e) { return fileio::ReadBytesAt(fileNo_, offset, to, len, false, e); });
  };
  const auto len = static_cast<uint64_t>(len_);
  // Entries need whole records of the shape's length. A file with a remainder is held as plain
  // bytes, which keep it.
  if (shape != nullptr && shape->recordLength == len && length % len == 0) {
    auto entries = std::make_unique<EntryStore>(*shape);
    std::vector<char> part;
    for (uint64_t at = 0; at < length; at += part.size()) {
      part.resize(static_cast<std::size_t>(std::min<uint64_t>(length - at, 4096 * len)));
      if (!read(at, part.data(), part.size()) || !entries->Write(at, part.data(), part.size())) return false;
    }
    entries_ = std::move(entries);
    memory_.reset();
    size_ = length;
  } else {
    auto memory = std::make_unique<files::MemoryFile>();
    if (!memory->Extend(length)) return false;
    if (length > 0 && !read(0, memory->Data(), static_cast<std::size_t>(length))) return false;
    memory_ = std::move(memory);
    entries_.reset();
    size_ = memory_->Size();
  }
  map_ = nullptr;
  written_ = false;
  // Being ready keeps Ready from calling Prepare, which would check for locks and attach a mapping
  // again.
  ready_ = true;
  return true;
}

bool IndexFile::Reserve(int32_t entries) { return entries_ == nullptr || entries_->Reserve(entries); }

// Does nothing for files that are not held or not changed. After a failed write written_ stays
// true, so the file still counts as changed.
bool IndexFile::WriteBack(dataio::Retry& retry) {
  if (!written_) return true;
  auto write = [&](uint64_t offset, const char* data, std::size_t len) {
    return retry.Do([&](int16_t& err) { return fileio::WriteBytesAt(fileNo_, offset, data, len, false, err); });
  };
  if (memory_ != nullptr) {
    // The file never shrank since it was read: it ends up holding exactly
    // these bytes.
    if (!write(0, memory_->Data(), static_cast<std::size_t>(memory_->Size()))) return false;
  } else if (entries_ != nullptr) {
    // Laid out in parts of 4,096 records, each written in one write.
    const int32_t records = entries_->Records();
    const auto len = static_cast<std::size_t>(len_);
    constexpr int32_t kPart = 4096;
    std::vector<char> part;
    for (int32_t r = 0; r < records; r += kPart) {
      // For 10,000 records the parts hold 4,096, 4,096 and 1,808, starting at r = 0, 4,096 and
      // 8,192.
      const int32_t count = std::min(kPart, records - r);
      part.resize(static_cast<std::size_t>(count) * len);
      entries_->Layout(r, count, part.data());
      if (!write(static_cast<uint64_t>(r) * len, part.data(), part.size())) return false;
    }
  }
  written_ = false;
  return true;
}

// With 10 records present and recordNo 15, records 11 to 14 become blank and 15 can be written
// next. Nothing happens when recordNo is at most present + 1.
bool IndexFile::Pad(int32_t recordNo, dataio::Retry& retry) {
  int32_t present = 0;
  if (!Records(present, retry)) return false;
  if (recordNo <= present + 1) return true;
  const auto len = static_cast<uint64_t>(len_);
  if (entries_ != nullptr) {
    if (!entries_->Extend(recordNo - 1)) return false;
    size_ = entries_->Size();
    written_ = true;
    return true;
  }
  if (memory_ != nullptr) {
    // As the write of blank records below: zeros from the first record not
    // counted, the added bytes 0 already.
    const uint64_t from = static_cast<uint64_t>(present) * len;
    const uint64_t to = (static_cast<uint64_t>(recordNo) - 1) * len;
    // Extending adds zeros only past the old end, so a short remainder there must be cleared by
    // hand: with 100-byte records and 1,005 bytes, from is 1,000 and 5 old bytes are zeroed.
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

// Registers itself only when no session is open and no build stands for the ledger. Otherwise it
// stays without ownership and its destructor leaves the globals alone, so an inner session cannot
// close the outer one.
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

// The build is asked first, and its answer is final for its ledger. An open session counts only
// when both ledger and kind match.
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

// The distance from the first second-set slot of a file kind gives the index: if that slot were
// 50, slot 52 would belong to index 2. The slot is then compared with the session's own files, so
// a distance that fits by chance gives nothing.
IndexFile* MemoryBuild::FileOf(int slot) const {
  // Each kind of file of the ledger's indexes lies in second-set slots one
  // after the other, by index.
  const auto kinds = static_cast<int>(sessions_.size());
  for (const int first : {ledger_.tableSlot, ledger_.mirrorSlot, ledger_.blockSlot}) {
    const int kind = slot - (first + dataslot::kSecond);
    if (kind < 0 || kind >= kinds) continue;
    Session& session = *sessions_[static_cast<std::size_t>(kind)];
    for (IndexFile* file : {&session.table, &session.mirror, &session.blocks}) {
      if (file->Slot() == slot) return file;
    }
  }
  return nullptr;
}

// Everything is collected in locals, and g_build is set last. Until then the lookups do not find
// the half-loaded sessions, and a failure drops them and leaves no build standing.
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
    // The callback copies ix, because the store outlives this pass of the loop.
    const EntryShape shape{kSearchEntrySlotLength, ledger_.recNoOffset, ledger_.fieldsBegin, ledger_.fieldsEnd,
                           [ix](const char* entry, std::string& key) { ix.RecentKeyInto(entry, key); }};
    if (!session->table.HoldInMemory(retry, &shape) ||
        !session->mirror.HoldInMemory(retry) ||
        !session->blocks.HoldInMemory(retry) || !ReadHeader(ix, true, header, retry) ||
        !ReadCounter(ix, records, retry) || !session->table.Reserve(records + 1)) {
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

// Stops writing at the first failure. The build ends in either case, so the held sessions are gone
// afterwards and a second call returns false.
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
    // A header whose bytes equal those read at Begin is not written.
    if (std::memcmp(&header, &headersAtBegin_[kind], sizeof header) == 0) continue;
    written = dataio::WriteRecord(Index::KanriSlot(true), Index{ledger_, static_cast<int16_t>(kind)}.HeaderRecord(),
                                  header, retry);
  }
  End();
  return written;
}

// Also reached from the destructor, so a build that ends without WriteOut drops its changes.
void MemoryBuild::End() {
  if (g_build == this) g_build = nullptr;
  sessions_.clear();
  headersAtBegin_.clear();
}

namespace {

// The values of records `recNos` inside 1..`limit`, each at `at(r)`,
// changed by `change`: every new value worked out from the old values before
// any is written (so that a record named twice is changed once; the loads do
// not wait on each other, and their misses overlap), then those that changed
// written. Gives the first and last record inside and the highest changed
// (0: none).
template <typename At, typename Change>
void ChangeValues(const std::vector<int32_t>& recNos, int32_t limit, At at, Change change, int32_t& firstInside,
                  int32_t& topInside, int32_t& highestChanged) {
  // One list for every call (the engine runs on one thread).
  thread_local std::vector<int32_t> lists;
  // The first half holds the record numbers kept, the second half their new values; the storage is
  // reused from call to call.
  lists.resize(2 * recNos.size());
  int32_t* kept = lists.data();
  int32_t* changed = kept + recNos.size();
  int32_t first = INT32_MAX, top = 0, lastChanged = 0;
  std::size_t n = 0;
  for (const int32_t r : recNos) {
    if (r < 1 || r > limit) continue;
    int32_t v = 0;
    std::memcpy(&v, at(r), sizeof v);
    const int32_t value = change(v);
    kept[n] = r;
    changed[n] = value;
    ++n;
    first = std::min(first, r);
    top = std::max(top, r);
    if (value != v) lastChanged = std::max(lastChanged, r);
  }
  for (std::size_t i = 0; i < n; ++i) {
    int32_t v = 0;
    std::memcpy(&v, at(kept[i]), sizeof v);
    // If record 7 is named twice with value 12 and the change adds 1, both passes worked out 13.
    // The first store writes 13 and the second finds it there.
    if (v != changed[i]) std::memcpy(at(kept[i]), &changed[i], sizeof v);
  }
  firstInside = first;
  topInside = top;
  highestChanged = lastChanged;
}

}  // namespace

// Returns false when no session is open for the index or a file access fails, and true without any
// change when no named record is inside.
bool AdjustMirror(const Index& ix, int32_t records, std::vector<int32_t>& recNos, MirrorRule rule, int32_t p,
                  int32_t last, dataio::Retry& retry) {
  Session* session = Session::For(ix);
  if (session == nullptr) return false;
  IndexFile& mirror = session->mirror;
  int32_t present = 0;
  if (!mirror.Records(present, retry)) return false;
  // Only records 1..records inside the file change.
  const int32_t limit = std::min(records, present);
  auto inside = [limit](int32_t r) { return r >= 1 && r <= limit; };
  if (std::none_of(recNos.begin(), recNos.end(), inside)) return true;
  Yield();

  // The values where they lie (mapping or memory), else the span from the
  // first to the last record named in one read and one write.
  char* values = mirror.InPlace() ? mirror.MappedRange(0, static_cast<std::size_t>(limit) * sizeof(int32_t), retry)
                                  : nullptr;
  int32_t origin = 1;  // the record whose value lies at `values`
  std::vector<int32_t> span;
  if (values == nullptr) {
    int32_t low = INT32_MAX, high = 0;
    for (const int32_t r : recNos) {
      if (!inside(r)) continue;
      low = std::min(low, r);
      high = std::max(high, r);
    }
    span.resize(static_cast<std::size_t>(high - low + 1));
    if (!mirror.Read(static_cast<uint64_t>(low - 1) * sizeof(int32_t), span.data(), span.size() * sizeof(int32_t),
                     retry)) {
      return false;
    }
    values = reinterpret_cast<char*>(span.data());
    origin = low;
  }
  auto at = [&](int32_t r) { return values + static_cast<std::size_t>(r - origin) * sizeof(int32_t); };
  int32_t first = 0, top = 0, lastChanged = 0;
  if (rule == MirrorRule::Remove) {
    // With p = 10 and last = 20, a removal turns 10 into 0 and 15 into 14, while 9 and 25 stay.
    ChangeValues(recNos, limit, at, [p, last](int32_t v) { return v == p ? 0 : v > p && v <= last ? v - 1 : v; },
                 first, top, lastChanged);
  } else {
    // With the same p and last, an insertion turns 10 into 11 and 20 into 21, while 9 and 21 stay.
    ChangeValues(recNos, limit, at, [p, last](int32_t v) { return v >= p && v <= last ? v + 1 : v; }, first, top,
                 lastChanged);
  }
  // Values changed in place need no write; the span is written only when one of its values
  // changed.
  if (lastChanged != 0 && !span.empty() &&
      !mirror.Write(static_cast<uint64_t>(origin - 1) * sizeof(int32_t), span.data(), span.size() * sizeof(int32_t),
                    retry)) {
    return false;
  }
  // The walk wrote back whole chunks: zero records up to the end of the
  // furthest changed chunk, the chunk of the highest changed record.
  const int64_t chunkEnd = lastChanged == 0 ? 0 : ChunkEnd(lastChanged, records);
  // Pad takes the record after the last blank one. With records 2,345, 2,150 present and record
  // 2,150 changed, the chunk ends at 2,200 and records 2,151 to 2,200 are added.
  if (chunkEnd > present && !mirror.Pad(static_cast<int32_t>(chunkEnd) + 1, retry)) return false;
  Observe({MoveTarget::Mirror, first, top - first + 1, first, lastChanged != 0});
  return true;
}

}  // namespace keyindex::engine
