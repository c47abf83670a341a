// The three ledgers' descriptions, the key fields of their entries, the
// engine's hooks and its record access.
#include <string_view>

#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/session.hpp"

namespace keyindex {
namespace {

// Keeps what the engine needs to treat three ledgers alike: a constant description of each, key
// handling on raw entry bytes, and record access by number. A comparison lays the stored key out
// through KeyInto or the block's bounds and hands it to CompareKeys under the index's Mode. The
// access functions ask Session::For for a running session; with one they work on its files and its
// kept header, counter and blocks, otherwise they go through dataio. Reads of the first handle set
// bypass the session. Writes use the second set, and record numbers count from 1.
YieldHook& YieldSlot() {
  static YieldHook hook;
  return hook;
}

// A function-local static is built on the first call, so the observer can be set even while other
// files' statics are being initialised.
MoveObserver& ObserverSlot() {
  static MoveObserver observer;
  return observer;
}

}  // namespace

void SetYieldHook(YieldHook hook) { YieldSlot() = std::move(hook); }
void SetMoveObserver(MoveObserver observer) { ObserverSlot() = std::move(observer); }

namespace engine {

// The test is needed because calling an empty std::function throws; without a hook this does
// nothing.
void Yield() {
  if (YieldSlot()) YieldSlot()();
}

void Observe(const ChunkMove& move) {
  if (ObserverSlot()) ObserverSlot()(move);
}

// The address of this object serves as its identity: KeyPart1, SameKey, SetLow and SetHigh compare
// &ledger with &kSlips. An Index must therefore refer to this object, never to a copy with equal
// values.
const Ledger kSlips{5,  dataslot::kDHeadS1, dataslot::kDHeadS1M, dataslot::kDHeadS1S, KanriRecDenpyouIndex,
                    KanriRecDenpyou, dataslot::kDHead, 25, offsetof(Typ_DHeadSearchEntry, RecNo), true};
const Ledger kCustomers{3,  dataslot::kTokuiS1, dataslot::kTokuiS1M, dataslot::kTokuiS1S, KanriRecTokuiIndex,
                        KanriRecTokui, dataslot::kTokui, 20, offsetof(Typ_TokuiSearchEntry, RecNo), false};
const Ledger kProducts{4,  dataslot::kGoodsS1, dataslot::kGoodsS1M, dataslot::kGoodsS1S, KanriRecGoodsIndex,
                       KanriRecGoods, dataslot::kGoods, 25, offsetof(Typ_GoodsSearchEntry, RecNo), false};

namespace {

// The stored bytes of a fixed field up to its first NUL.
template <std::size_t N>
std::string_view UpToNul(const FixedText<N>& field) {
  std::string_view bytes = field.Bytes();
  // Without a NUL, find gives npos and substr keeps the whole field, so a completely filled field
  // loses nothing. The bytes A, B, NUL, C give AB. The result is a view, so the field must outlive
  // it.
  return bytes.substr(0, bytes.find('\0'));
}

}  // namespace

// Worked out on each call and not stored in the Index, so DenpyouNoKind is read anew for every
// comparison of slip keys.
KeyCompareMode Index::Mode() const {
  return ledger.slip ? SlipKeyCompareMode(kind, DenpyouNoKind) : KeyCompareMode::Text;
}

void Index::KeyInto(const char* entry, std::string& out) const {
  // The key fields lie at the same place in the three ledgers' entries.
  static_assert(offsetof(Typ_DHeadSearchEntry, EntryKey) == offsetof(Typ_TokuiSearchEntry, EntryKey));
  static_assert(offsetof(Typ_DHeadSearchEntry, EntryKey) == offsetof(Typ_GoodsSearchEntry, EntryKey));
  constexpr std::size_t kPartWidth = sizeof(Typ_DHeadSearchEntry::EntryKeyPart2);
  const std::string_view part1(entry + offsetof(Typ_DHeadSearchEntry, EntryKey),
                               static_cast<std::size_t>(ledger.keyWidth));
  // For customers and products the bytes at the places of parts 2 and 3 must not be read as key
  // text, so empty views and a part count of 1 go in.
  if (!ledger.slip) {
    StoredKeyInto(part1, {}, {}, 1, out);
    return;
  }
  // All three parts are handed over for every slip index; Parts() tells how many of them belong to
  // the key.
  StoredKeyInto(part1, std::string_view(entry + offsetof(Typ_DHeadSearchEntry, EntryKeyPart2), kPartWidth),
                std::string_view(entry + offsetof(Typ_DHeadSearchEntry, EntryKeyPart3), kPartWidth), Parts(), out);
}

// Stricter than a comparison of key texts: entries that differ only in bytes behind a key's first
// NUL count as different here. A false result therefore does not prove that the keys read
// differently.
bool Index::SameKeyBytes(const char* a, const char* b) const {
  constexpr std::size_t kKey = offsetof(Typ_DHeadSearchEntry, EntryKey);
  if (std::memcmp(a + kKey, b + kKey, static_cast<std::size_t>(ledger.keyWidth)) != 0) return false;
  if (Parts() == 1) return true;
  constexpr std::size_t kParts = offsetof(Typ_DHeadSearchEntry, EntryKeyPart2);
  // Part 3 must follow part 2 without a gap, because the one memcmp below covers both with twice
  // the width of part 2.
  static_assert(offsetof(Typ_DHeadSearchEntry, EntryKeyPart3) == kParts + sizeof(Typ_DHeadSearchEntry::EntryKeyPart2));
  return std::memcmp(a + kParts, b + kParts, 2 * sizeof(Typ_DHeadSearchEntry::EntryKeyPart2)) == 0;
}

std::string Index::KeyText(const RawEntry& entry) const {
  std::string key;
  KeyInto(entry.bytes, key);
  return key;
}

// Slips ask for one part instead of Parts(), so an index with a three-part key yields just its
// first part. For the other ledgers the whole key is part 1.
std::string Index::KeyPart1(const RawEntry& entry) const {
  if (&ledger == &kSlips) return EntryKeyText(FromRaw<Typ_DHeadSearchEntry>(entry), 1);
  return KeyText(entry);
}

std::string Index::LowText(const Typ_SearchBlock& block) const { return LowKeyText(block, Parts()); }

std::string Index::HighText(const Typ_SearchBlock& block) const { return HighKeyText(block, Parts()); }

// Slip parts are compared one by one, since joined texts can hide a difference: parts "A B", "C"
// and "A", "B C" both join to "A B C".
bool Index::SameKey(const RawEntry& a, const RawEntry& b) const {
  if (&ledger != &kSlips) return KeyText(a) == KeyText(b);
  const auto x = FromRaw<Typ_DHeadSearchEntry>(a);
  const auto y = FromRaw<Typ_DHeadSearchEntry>(b);
  return x.EntryKey.Text() == y.EntryKey.Text() && x.EntryKeyPart2.Text() == y.EntryKeyPart2.Text() &&
         x.EntryKeyPart3.Text() == y.EntryKeyPart3.Text();
}

// Copied with memcpy because the entry is a plain byte buffer, which need not be aligned for an
// int32_t. The ledger's offset makes the entry's type unnecessary here.
int32_t Index::RecNo(const RawEntry& entry) const {
  int32_t recNo;
  std::memcpy(&recNo, entry.bytes + ledger.recNoOffset, sizeof recNo);
  return recNo;
}

void Index::SetRecNo(RawEntry& entry, int32_t recNo) const {
  std::memcpy(entry.bytes + ledger.recNoOffset, &recNo, sizeof recNo);
}

// Takes the entry's key as the block's lower bound and leaves the upper one alone. Slips set all
// three parts whatever Parts() says; for the other ledgers parts 2 and 3 of the bound stay as they
// were.
void Index::SetLow(Typ_SearchBlock& block, const RawEntry& raw) const {
  if (&ledger == &kSlips) {
    const auto e = FromRaw<Typ_DHeadSearchEntry>(raw);
    block.LowKey.SetBytes(UpToNul(e.EntryKey));
    block.LowKeyPart2.SetBytes(UpToNul(e.EntryKeyPart2));
    block.LowKeyPart3.SetBytes(UpToNul(e.EntryKeyPart3));
  } else if (&ledger == &kCustomers) {
    // UpToNul returns a view into the temporary entry, which lives until the end of this
    // statement; keeping the view in a variable would leave it dangling.
    block.LowKey.SetBytes(UpToNul(FromRaw<Typ_TokuiSearchEntry>(raw).EntryKey));
  } else {
    block.LowKey.SetBytes(UpToNul(FromRaw<Typ_GoodsSearchEntry>(raw).EntryKey));
  }
}

// The counterpart of SetLow with the same cut at the NUL. A block whose single entry is both first
// and last needs both calls.
void Index::SetHigh(Typ_SearchBlock& block, const RawEntry& raw) const {
  if (&ledger == &kSlips) {
    const auto e = FromRaw<Typ_DHeadSearchEntry>(raw);
    block.HighKey.SetBytes(UpToNul(e.EntryKey));
    block.HighKeyPart2.SetBytes(UpToNul(e.EntryKeyPart2));
    block.HighKeyPart3.SetBytes(UpToNul(e.EntryKeyPart3));
  } else if (&ledger == &kCustomers) {
    block.HighKey.SetBytes(UpToNul(FromRaw<Typ_TokuiSearchEntry>(raw).EntryKey));
  } else {
    block.HighKey.SetBytes(UpToNul(FromRaw<Typ_GoodsSearchEntry>(raw).EntryKey));
  }
}

// storedIsEntry tells CompareKeys where the stored key came from: true for a table entry, false
// for a block bound.
bool Index::Compare(std::string_view search, std::string_view stored, int& result, bool storedIsEntry) const {
  return CompareKeys(Mode(), search, stored, result, storedIsEntry);
}

// The stored keys go into one string per routine, whose room serves again
// (the engine runs on one thread).
bool Index::CompareToEntry(std::string_view search, const char* entry, int& result) const {
  thread_local std::string stored;
  KeyInto(entry, stored);
  return Compare(search, stored, result, true);
}

bool Index::CompareToLow(std::string_view search, const Typ_SearchBlock& block, int& result) const {
  thread_local std::string stored;
  LowKeyInto(block, Parts(), stored);
  return Compare(search, stored, result, false);
}

bool Index::CompareToHigh(std::string_view search, const Typ_SearchBlock& block, int& result) const {
  thread_local std::string stored;
  HighKeyInto(block, Parts(), stored);
  return Compare(search, stored, result, false);
}

// Within a session the header is read once and then served from the kept copy. A failed read keeps
// nothing, so the next call tries again.
bool ReadHeader(const Index& ix, bool second, Typ_Kanri& header, dataio::Retry& retry) {
  Session* session = second ? Session::For(ix) : nullptr;
  if (session != nullptr && session->header) {
    header = *session->header;
    return true;
  }
  if (!dataio::ReadRecord(Index::KanriSlot(second), ix.HeaderRecord(), header, retry)) return false;
  if (session != nullptr) session->header = header;
  return true;
}

// False covers both a failed read and numbers that the files cannot hold; the caller cannot tell
// them apart.
bool ReadSoundHeader(const Index& ix, bool second, Typ_Kanri& header, dataio::Retry& retry) {
  int32_t blockRecords = 0, tableRecords = 0;
  if (!ReadHeader(ix, second, header, retry) || !FileRecords(ix.BlockSlot(second), blockRecords) ||
      !FileRecords(ix.TableSlot(second), tableRecords)) {
    return false;
  }
  const int32_t blocks = BlockCountOf(header), regions = RegionCountOf(header);
  // Blocks may be fewer than regions, because removing a block lowers only the block count. With 3
  // blocks and 4 regions, the block file needs at least 3 records and the table must reach 4
  // regions. A negative region count fails as well, since blocks lies between 0 and regions.
  return blocks >= 0 && blocks <= regions && blocks <= blockRecords && regions <= TableRegions(tableRecords);
}

bool WriteHeader(const Index& ix, const Typ_Kanri& header, dataio::Retry& retry) {
  Session* session = Session::For(ix);
  if (session != nullptr && session->inMemory) {
    // Written by the build at its end.
    session->header = header;
    return true;
  }
  // Dropped before the write: if that fails, the kept copy might no longer match the record, and
  // the next ReadHeader must read it again.
  if (session != nullptr) session->header.reset();
  if (!dataio::WriteRecord(Index::KanriSlot(true), ix.HeaderRecord(), header, retry)) return false;
  if (session != nullptr) session->header = header;
  return true;
}

// Tries the session's copy, then KnownCounter, then the counter record itself. Only the value read
// from the record is checked here against the length of the main file, and it is kept only when it
// fits.
bool ReadCounter(const Index& ix, int32_t& records, dataio::Retry& retry) {
  Session* session = Session::For(ix);
  if (session != nullptr && session->counter) {
    records = *session->counter;
    return true;
  }
  if (KnownCounter::Get(ix.ledger.counterRecord, records)) {
    if (session != nullptr) session->counter = records;
    return true;
  }
  Typ_Kanri counter;
  int32_t mainRecords = 0;
  if (!dataio::ReadRecord(Index::KanriSlot(true), ix.ledger.counterRecord, counter, retry) ||
      !FileRecords(ix.MainSlot(true), mainRecords) || !dataio::CounterFitsFile(counter.KanriLong[0], mainRecords)) {
    return false;
  }
  records = counter.KanriLong[0];
  if (session != nullptr) session->counter = records;
  return true;
}

bool FileRecords(int slot, int32_t& records) {
  // A file that belongs to a session must be asked through it, as its length there can differ from
  // the one on disk during a build in memory.
  if (IndexFile* file = Session::FileOf(slot)) {
    dataio::Retry retry;
    return file->Records(records, retry);
  }
  return dataio::RecordCount(slot, records);
}

bool InTable(const Index& ix, bool second, const Typ_SearchBlock& block) {
  int32_t records = 0;
  // LastSlot is inclusive and slots count from 1, so with 300 records a block ending at slot 300
  // fits and one ending at 301 does not.
  return FileRecords(ix.TableSlot(second), records) && block.LastSlot <= records;
}

bool ReadBlock(const Index& ix, bool second, int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry) {
  Session* session = second ? Session::For(ix) : nullptr;
  if (session == nullptr) return dataio::ReadRecord(ix.BlockSlot(second), blockNo, block, retry);
  // Number 0 would turn into a huge unsigned offset below.
  if (blockNo < 1) return false;
  const uint64_t offset = static_cast<uint64_t>(blockNo - 1) * kSearchBlockSlotLength;
  // Where the block file lies in place, a read costs no more than the cache.
  if (const char* at = session->blocks.BytesAt(offset, sizeof block, retry)) {
    std::memcpy(&block, at, sizeof block);
    return true;
  }
  const auto cached = session->blockRecords.find(blockNo);
  if (cached != session->blockRecords.end()) {
    block = cached->second;
    return true;
  }
  // Cleared so that nothing the caller had in the block can end up in the kept copy.
  block = Typ_SearchBlock{};
  if (!session->blocks.Read(offset, &block, sizeof block, retry)) return false;
  session->blockRecords[blockNo] = block;
  return true;
}

bool WriteBlock(const Index& ix, int32_t blockNo, const Typ_SearchBlock& block, dataio::Retry& retry) {
  if (Session* session = Session::For(ix)) {
    if (blockNo < 1) return false;
    // Erased before the write, so that a failed step cannot leave an outdated copy for ReadBlock.
    // Code that changes session->blocks in another way must drop the affected copies too.
    session->blockRecords.erase(blockNo);
    if (!session->blocks.Pad(blockNo, retry) ||
        !session->blocks.Write(static_cast<uint64_t>(blockNo - 1) * kSearchBlockSlotLength, &block, sizeof block,
                               retry)) {
      return false;
    }
    // A file in place is read directly by ReadBlock, so a copy is kept only for the other case.
    if (!session->blocks.InPlace()) session->blockRecords[blockNo] = block;
    return true;
  }
  const int slot = ix.BlockSlot(true);
  return Fnc_PadRandomFile(static_cast<int16_t>(slot), blockNo) && dataio::WriteRecord(slot, blockNo, block, retry);
}

bool ReadEntry(const Index& ix, bool second, int32_t slot, RawEntry& entry, dataio::Retry& retry) {
  Session* session = second ? Session::For(ix) : nullptr;
  if (session == nullptr) return dataio::ReadRecord(ix.TableSlot(second), slot, entry, retry);
  // Slot 1 lies at offset 0, slot 101 at 100 times kSearchEntrySlotLength; the test keeps slot 0
  // from wrapping round.
  if (slot < 1) return false;
  return session->table.Read(static_cast<uint64_t>(slot - 1) * kSearchEntrySlotLength, &entry, sizeof entry, retry);
}

bool WriteEntry(const Index& ix, int32_t slot, const RawEntry& entry, dataio::Retry& retry) {
  if (Session* session = Session::For(ix)) {
    // The order of the && chain matters: the slot is tested before its offset is computed, and a
    // failed Pad prevents the write.
    return slot >= 1 && session->table.Pad(slot, retry) &&
           session->table.Write(static_cast<uint64_t>(slot - 1) * kSearchEntrySlotLength, &entry, sizeof entry, retry);
  }
  const int fileSlot = ix.TableSlot(true);
  return Fnc_PadRandomFile(static_cast<int16_t>(fileSlot), slot) &&
         dataio::WriteRecord(fileSlot, slot, entry, retry);
}

bool ReadMirror(const Index& ix, bool second, int32_t recNo, int32_t& slot, dataio::Retry& retry) {
  if (Session* session = second ? Session::For(ix) : nullptr) {
    // Set first, so a record number below 1 gives slot 0 along with false.
    slot = 0;
    return recNo >= 1 &&
           session->mirror.Read(static_cast<uint64_t>(recNo - 1) * sizeof(Typ_SearchMirror), &slot, sizeof slot, retry);
  }
  Typ_SearchMirror mirror;
  if (!dataio::ReadRecord(ix.MirrorSlot(second), recNo, mirror, retry)) return false;
  slot = mirror.EntrySlot;
  return true;
}

bool WriteMirror(const Index& ix, int32_t recNo, int32_t slot, dataio::Retry& retry) {
  if (Session* session = Session::For(ix)) {
    // Writes the bare slot number at the start of the mirror record, as ReadMirror reads it.
    // EntrySlot must therefore stay the first field of Typ_SearchMirror, or the two branches would
    // disagree.
    return recNo >= 1 && session->mirror.Pad(recNo, retry) &&
           session->mirror.Write(static_cast<uint64_t>(recNo - 1) * sizeof(Typ_SearchMirror), &slot, sizeof slot,
                                 retry);
  }
  const int fileSlot = ix.MirrorSlot(true);
  Typ_SearchMirror mirror;
  mirror.EntrySlot = slot;
  return Fnc_PadRandomFile(static_cast<int16_t>(fileSlot), recNo) &&
         dataio::WriteRecord(fileSlot, recNo, mirror, retry);
}

}  // namespace engine
}  // namespace keyindex
