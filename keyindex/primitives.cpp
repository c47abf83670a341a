// The primitive steps of an index update: the block searches, the insertion
// position inside a block, the entry shifts, the entry removal and the
// block-record shift. Moves go through a byte-addressed handle of the file in
// chunks of 100, 10 and 1 records (mirror values 1000, 100, 10 and 1), each
// chunk read whole before it is written, the event loop let run before each.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/fileio/file_numbers.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/entry_store.hpp"
#include "keyindex/session.hpp"

namespace keyindex::engine {
namespace {

using dataio::Retry;

constexpr int32_t kChunkSizes[] = {100, 10, 1};
constexpr int32_t kMirrorChunkSizes[] = {1000, 100, 10, 1};

// A byte-addressed handle of one data file of its own, closed on every way out.
class BinaryFile {
 public:
  BinaryFile() = default;
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;
  ~BinaryFile() { Close(); }

  bool Open(int firstSetSlot, Retry& retry) {
    const std::string& path = DataFilePath[static_cast<std::size_t>(firstSetSlot)];
    return retry.Do([&](int16_t& err) {
      return Fnc_OpenBinaryFile(path, no_, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared,
                                err);
    });
  }
  // Offsets count from 0.
  bool Read(int64_t offset, void* buffer, std::size_t len, Retry& retry) {
    return retry.Do([&](int16_t& err) { return fileio::GetBytes(no_, offset + 1, buffer, len, err); });
  }
  bool Write(int64_t offset, const void* data, std::size_t len, Retry& retry) {
    return retry.Do([&](int16_t& err) { return fileio::PutBytes(no_, offset + 1, data, len, err); });
  }
  void Close() {
    if (no_ != 0) {
      int16_t err;
      Fnc_CloseFileNo(no_, err);
      no_ = 0;
    }
  }

 private:
  int16_t no_ = 0;
};

// How many chunks of each size make up `count`: the hundreds in chunks of
// 100, the remaining tens in chunks of 10, the rest one by one.
void SplitCount(int32_t count, const int32_t* sizes, std::size_t n, int32_t* chunks) {
  for (std::size_t i = 0; i < n; ++i) {
    chunks[i] = count / sizes[i];
    count -= chunks[i] * sizes[i];
  }
}

// Moves records top-count+1..top of `len` bytes one record up, chunk by
// chunk from the top down.
bool MoveUp(BinaryFile& file, int len, int32_t top, int32_t count, MoveTarget target, Retry& retry) {
  int32_t chunks[3];
  SplitCount(count, kChunkSizes, 3, chunks);
  std::vector<char> buffer(static_cast<std::size_t>(kChunkSizes[0] * len));
  int32_t t = top;
  for (int size = 0; size < 3; ++size) {
    const int32_t z = kChunkSizes[size];
    for (int32_t c = 0; c < chunks[size]; ++c) {
      Yield();
      const int32_t from = t - z + 1;
      const std::size_t bytes = static_cast<std::size_t>(z * len);
      std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
      if (!file.Read(int64_t{from - 1} * len, buffer.data(), bytes, retry)) return false;
      if (!file.Write(int64_t{from} * len, buffer.data(), bytes, retry)) return false;
      Observe({target, from, z, from + 1, true});
      t -= z;
    }
  }
  return true;
}

// Moves records first..first+count-1 one record down, chunk by chunk from
// the bottom up.
bool MoveDown(BinaryFile& file, int len, int32_t first, int32_t count, MoveTarget target, Retry& retry) {
  int32_t chunks[3];
  SplitCount(count, kChunkSizes, 3, chunks);
  std::vector<char> buffer(static_cast<std::size_t>(kChunkSizes[0] * len));
  int32_t f = first;
  for (int size = 0; size < 3; ++size) {
    const int32_t z = kChunkSizes[size];
    for (int32_t c = 0; c < chunks[size]; ++c) {
      Yield();
      const std::size_t bytes = static_cast<std::size_t>(z * len);
      std::fill(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
      if (!file.Read(int64_t{f - 1} * len, buffer.data(), bytes, retry)) return false;
      if (!file.Write(int64_t{f - 2} * len, buffer.data(), bytes, retry)) return false;
      Observe({target, f, z, f - 1, true});
      f += z;
    }
  }
  return true;
}

// Visits mirror records 1..N (N = the ledger's record count) in chunks and
// writes back the chunks in which `change` altered a value. Records beyond
// the end of the file read as 0 and are never changed.
template <typename Change>
bool WalkMirror(const Index& ix, Change change, Retry& retry) {
  int32_t records = 0;
  if (!ReadCounter(ix, records, retry)) return false;
  if (records <= 0) return true;
  BinaryFile file;
  if (!file.Open(ix.ledger.mirrorSlot + ix.kind, retry)) return false;
  int32_t chunks[4];
  SplitCount(records, kMirrorChunkSizes, 4, chunks);
  std::vector<int32_t> values(static_cast<std::size_t>(kMirrorChunkSizes[0]));
  int32_t pos = 1;
  for (int size = 0; size < 4; ++size) {
    const int32_t z = kMirrorChunkSizes[size];
    const std::size_t bytes = static_cast<std::size_t>(z) * sizeof(int32_t);
    for (int32_t c = 0; c < chunks[size]; ++c) {
      Yield();
      std::fill(values.begin(), values.begin() + z, 0);
      if (!file.Read(int64_t{pos - 1} * 4, values.data(), bytes, retry)) return false;
      bool changed = false;
      for (int32_t i = 0; i < z; ++i) {
        const int32_t v = change(values[static_cast<std::size_t>(i)]);
        if (v != values[static_cast<std::size_t>(i)]) {
          values[static_cast<std::size_t>(i)] = v;
          changed = true;
        }
      }
      if (changed && !file.Write(int64_t{pos - 1} * 4, values.data(), bytes, retry)) return false;
      Observe({MoveTarget::Mirror, pos, z, pos, changed});
      pos += z;
    }
  }
  return true;
}

// Table slots first..last in one read.
bool ReadSlots(Session& session, int32_t first, int32_t last, std::vector<RawEntry>& entries, Retry& retry) {
  entries.assign(static_cast<std::size_t>(last - first + 1), RawEntry{});
  return session.table.Read(static_cast<uint64_t>(first - 1) * kSearchEntrySlotLength, entries.data(),
                            entries.size() * sizeof(RawEntry), retry);
}

std::vector<int32_t> RecNos(const Index& ix, const std::vector<RawEntry>& entries) {
  std::vector<int32_t> recNos;
  recNos.reserve(entries.size());
  for (const RawEntry& entry : entries) recNos.push_back(ix.RecNo(entry));
  return recNos;
}

enum class Place { Inside, Above, Below };

// The bounds of block records as one search compares keys with them. Each
// record is read once for the comparisons in a row that need it; under a
// build in memory a record's bound is made into text once and kept (until
// the record is written or moved), and a kept bound is compared without
// reading the record.
class BlockBounds {
 public:
  BlockBounds(const Index& ix, bool second, Retry& retry) : ix_(ix), second_(second), retry_(retry) {
    Session* session = second ? Session::For(ix) : nullptr;
    kept_ = session != nullptr && session->inMemory ? session : nullptr;
  }

  // The key against the lower (`high` false) or upper bound of block record
  // `blockNo`; record 0 is the blank record, never read.
  bool Compare(int32_t blockNo, bool high, const std::string& key, int& cmp) {
    if (kept_ == nullptr || blockNo < 1) {
      const Typ_SearchBlock* block = Record(blockNo);
      if (block == nullptr) return false;
      return high ? ix_.CompareToHigh(key, *block, cmp) : ix_.CompareToLow(key, *block, cmp);
    }
    std::vector<Session::Bounds>& bounds = kept_->bounds;
    if (bounds.size() < static_cast<std::size_t>(blockNo)) bounds.resize(static_cast<std::size_t>(blockNo));
    Session::Bounds& kept = bounds[static_cast<std::size_t>(blockNo - 1)];
    bool& made = high ? kept.high : kept.low;
    std::string& text = high ? kept.highText : kept.lowText;
    if (!made) {
      const Typ_SearchBlock* block = Record(blockNo);
      if (block == nullptr) return false;
      text = high ? ix_.HighText(*block) : ix_.LowText(*block);
      made = true;
    }
    return ix_.Compare(key, text, cmp, false);
  }

 private:
  const Typ_SearchBlock* Record(int32_t blockNo) {
    if (blockNo != read_) {
      read_ = -1;
      block_ = Typ_SearchBlock{};
      if (blockNo >= 1 && !ReadBlock(ix_, second_, blockNo, block_, retry_)) return nullptr;
      read_ = blockNo;
    }
    return &block_;
  }

  const Index& ix_;
  bool second_;
  Retry& retry_;
  Session* kept_ = nullptr;
  int32_t read_ = -1;  // the record in block_ (0: the blank record)
  Typ_SearchBlock block_;
};

// Classes block bounds against a key: below the lower bound, above the upper
// bound, or inside. `lowEqualInside`: a key equal to the lower bound is inside
// whatever the upper bound says.
bool Classify(BlockBounds& bounds, const std::string& key, int32_t blockNo, bool lowEqualInside, Place& place) {
  int low;
  if (!bounds.Compare(blockNo, false, key, low)) return false;
  if (low < 0) {
    place = Place::Below;
    return true;
  }
  if (low == 0 && lowEqualInside) {
    place = Place::Inside;
    return true;
  }
  int high;
  if (!bounds.Compare(blockNo, true, key, high)) return false;
  place = high > 0 ? Place::Above : Place::Inside;
  return true;
}

// Binary search over block records 1..n (n >= 1). Ends with the block found
// (`found`) or the carried position; `mid` is the position either way.
bool BlockBinarySearch(BlockBounds& bounds, const std::string& key, int32_t n, bool lowEqualInside, int32_t& mid,
                       bool& found) {
  int32_t low = 1, high = n;
  bool wentUp = false;
  found = false;
  mid = 0;
  Place place;
  while (low <= high) {
    mid = low + (high - low) / 2;
    if (!Classify(bounds, key, mid, lowEqualInside, place)) return false;
    if (place == Place::Inside) {
      found = true;
      return true;
    }
    if (place == Place::Above) {
      low = mid + 1;
      wentUp = true;
    } else {
      high = mid - 1;
      wentUp = false;
    }
  }
  const int32_t carried = wentUp ? mid + 1 : mid;
  if (carried <= n) {
    if (!Classify(bounds, key, carried, lowEqualInside, place)) return false;
    found = place == Place::Inside;
  }
  mid = carried;
  return true;
}

// Whether the lower bound of block record `blockNo` (0: the blank record) is
// not above the key.
bool LowNotAbove(BlockBounds& bounds, const std::string& key, int32_t blockNo, bool& result) {
  int cmp;
  if (!bounds.Compare(blockNo, false, key, cmp)) return false;
  result = cmp >= 0;
  return true;
}

bool SearchBlockNoWith(const Index& ix, const std::string& key, int32_t& blockPos, bool second, Retry& retry) {
  Typ_Kanri header;
  if (!ReadSoundHeader(ix, second, header, retry)) return false;
  const int32_t n = BlockCountOf(header);
  if (n <= 0) {
    blockPos = 1;
    return true;
  }
  BlockBounds bounds(ix, second, retry);
  int32_t mid;
  bool found;
  if (!BlockBinarySearch(bounds, key, n, false, mid, found)) return false;
  Place place;
  auto placeOf = [&](int32_t b, Place& p) { return Classify(bounds, key, b, false, p); };
  if (found) {
    // Past the blocks that contain the key; when two or more do, between
    // the last two of them.
    while (true) {
      if (!placeOf(mid, place)) return false;
      if (place != Place::Inside) break;
      ++mid;
      if (mid > n) break;
    }
    if (mid > 1 && mid - 2 >= 1) {
      Place before, twoBefore;
      if (!placeOf(mid - 1, before)) return false;
      if (before == Place::Inside) {
        if (!placeOf(mid - 2, twoBefore)) return false;
        if (twoBefore == Place::Inside) --mid;
      }
    }
    blockPos = mid;
    return true;
  }
  // Down to a block the key is above, then up to the first block it is below.
  while (true) {
    if (mid - 1 <= 0) {
      blockPos = 1;
      return true;
    }
    --mid;
    if (!placeOf(mid, place)) return false;
    if (place == Place::Above) break;
  }
  while (true) {
    if (mid + 1 > n) {
      blockPos = mid + 1;
      return true;
    }
    ++mid;
    if (!placeOf(mid, place)) return false;
    if (place == Place::Below) {
      blockPos = mid;
      return true;
    }
  }
}

}  // namespace

bool SearchInsertBlock(const Index& ix, const std::string& key, int32_t& blockNo, Typ_SearchBlock& block,
                       bool second) {
  if (!ix.Valid()) return false;
  Session session(ix);
  Retry retry;
  Typ_Kanri header;
  if (!ReadSoundHeader(ix, second, header, retry)) return false;
  const int32_t n = BlockCountOf(header);
  if (n <= 0) {
    blockNo = 0;
    block.FirstSlot = kFirstUsableSlot;
    block.LastSlot = kFirstUsableSlot;
    block.LowKey.Set(key);
    block.HighKey.Set(key);
    return true;
  }
  BlockBounds bounds(ix, second, retry);
  int32_t mid;
  bool found;
  if (!BlockBinarySearch(bounds, key, n, true, mid, found)) return false;

  // A position past the blocks in use reads as the blank record.
  bool lowNotAbove;
  if (!LowNotAbove(bounds, key, mid <= n ? mid : 0, lowNotAbove)) return false;

  int32_t result;
  if (lowNotAbove) {
    // Up to the last block whose lower bound is not above the key. The walk
    // stops before the last block, which takes a key equal to its lower
    // bound only when it is the one the search ended at ...
    int32_t k = mid > n ? n + 1 : mid + 1;
    bool reachedLast = true;
    while (k < n) {
      bool nextNotAbove;
      if (!LowNotAbove(bounds, key, k, nextNotAbove)) return false;
      if (!nextNotAbove) {
        reachedLast = false;
        break;
      }
      ++k;
    }
    result = k - 1;
    // ... but a key above the last block's lower bound belongs to the last
    // block: left in the block before, it would sort after the last block's
    // first entries whenever that block's upper bound is stale from removals.
    if (reachedLast && k == n && result >= 1) {
      int cmp;
      if (!bounds.Compare(n, false, key, cmp)) return false;
      if (cmp > 0) result = n;
    }
  } else {
    result = 1;
    for (int32_t k = mid - 1; k >= 1; --k) {
      bool prevNotAbove;
      if (!LowNotAbove(bounds, key, k, prevNotAbove)) return false;
      if (prevNotAbove) {
        result = k;
        break;
      }
    }
  }
  if (!ReadBlock(ix, second, result, block, retry)) return false;
  blockNo = result;
  return true;
}

bool SearchBlockNo(const Index& ix, const std::string& key, int32_t& blockPos, bool second) {
  if (!ix.Valid()) return false;
  Session session(ix);
  Retry retry;
  return SearchBlockNoWith(ix, key, blockPos, second, retry);
}

bool SearchBlockOfPos(const Index& ix, int32_t slot, int32_t& blockNo, bool second) {
  if (!ix.Valid()) return false;
  Session session(ix);
  Retry retry;
  Typ_Kanri header;
  if (!ReadSoundHeader(ix, second, header, retry)) return false;
  const int32_t n = BlockCountOf(header);
  RawEntry entry;
  if (!ReadEntry(ix, second, slot, entry, retry)) return false;  // slot 0 fails here
  const std::string key = ix.KeyText(entry);
  if (ix.Mode() == KeyCompareMode::Numeric) {
    Currency number;
    if (!ReadsAsNumber(key, number)) return false;
  }
  int32_t p;
  if (!SearchBlockNoWith(ix, ix.KeyPart1(entry), p, second, retry)) return false;
  if (p > n) p = n;
  // Down to the first block that can hold the entry: below a lower bound
  // that is less than the entry's key, or the lowest of equal ones.
  int32_t start = p;
  for (int32_t j = p; j >= 1; --j) {
    Typ_SearchBlock block;
    int cmp;
    if (!ReadBlock(ix, second, j, block, retry) || !ix.CompareToLow(key, block, cmp)) return false;
    if (cmp >= 0) start = j;
    if (cmp > 0) break;
  }
  for (int32_t j = start < 1 ? 1 : start; j <= n; ++j) {
    Typ_SearchBlock block;
    if (!ReadBlock(ix, second, j, block, retry)) return false;
    if (block.FirstSlot != 0 && block.FirstSlot <= slot && slot <= block.LastSlot) {
      blockNo = j;
      return true;
    }
  }
  return true;
}

bool SearchEntryPos(const Index& ix, int32_t blockNo, const std::string& key, int32_t& slot, bool second) {
  if (!ix.Valid()) return false;
  Session session(ix);
  Retry retry;
  Typ_SearchBlock block;
  if (!ReadBlock(ix, second, blockNo, block, retry)) return false;
  const int32_t first = block.FirstSlot;
  const int32_t last = block.LastSlot;
  if (first == 0) {
    slot = 0;
    return true;
  }
  if (EntryCount(block) < 1 || EntryCount(block) > kBlockCapacity || !InTable(ix, second, block)) return false;
  const int32_t count = last - first + 1;

  // The block's entries where they lie (mapping or memory), else in one read.
  Session* open = second ? Session::For(ix) : nullptr;
  const bool inPlace = open != nullptr && open->table.InPlace() && open->table.RecordsInPlace(first, last, retry);
  std::vector<RawEntry> entries;
  if (open != nullptr && !inPlace && !ReadSlots(*open, first, last, entries, retry)) return false;
  // A table held as entries keeps each entry's key made.
  const EntryStore* store = inPlace ? open->table.Entries() : nullptr;
  if (store != nullptr) store->Prefetch(first - 1, count);
  // The entry at block position `pos` (1-based) where it lies.
  auto entryAt = [&](int32_t pos) { return open->table.RecordAt(first + pos - 1); };
  // key against the entry at block position `pos`: < 0 key first.
  auto compareAt = [&](int32_t pos, int& cmp) {
    if (store != nullptr) return ix.Compare(key, store->Key(first + pos - 2), cmp, true);
    if (inPlace) return ix.CompareToEntry(key, entryAt(pos), cmp);
    if (!entries.empty()) return ix.CompareToEntry(key, entries[static_cast<std::size_t>(pos - 1)], cmp);
    RawEntry entry;
    return ReadEntry(ix, second, first + pos - 1, entry, retry) && ix.CompareToEntry(key, entry, cmp);
  };
  // After the run of entries equal to the key that contains position m. An
  // entry whose key fields hold the same bytes as the one before (or, where
  // the table keeps the keys, whose key is the same) compares alike: such
  // runs (a day shared by many slips) are passed without comparing each key.
  auto afterEquals = [&](int32_t m) {
    int cmp = 0;
    while (m <= count) {
      const bool same = m > 1 && (store != nullptr ? store->SameKey(first + m - 3, first + m - 2)
                                                   : inPlace && ix.SameKeyBytes(entryAt(m - 1), entryAt(m)));
      if (!same && !compareAt(m, cmp)) return false;
      if (cmp != 0) break;
      ++m;
    }
    if (m > count && m > kBlockCapacity) m = count;
    slot = first + m - 1;
    return true;
  };

  int32_t low = 1, high = count, mid = 0;
  bool wentUp = false;
  int cmp = 0;
  while (low <= high) {
    mid = (low + high) / 2;
    if (!compareAt(mid, cmp)) return false;
    if (cmp == 0) return afterEquals(mid);
    if (cmp > 0) {
      low = mid + 1;
      wentUp = true;
    } else {
      high = mid - 1;
      wentUp = false;
    }
  }
  int32_t c = wentUp ? mid + 1 : mid;
  if (c <= count) {
    if (!compareAt(c, cmp)) return false;
    if (cmp == 0) return afterEquals(c);
  }
  while (true) {  // down to an entry below the key
    if (c - 1 <= 0) {
      slot = first;
      return true;
    }
    --c;
    if (!compareAt(c, cmp)) return false;
    if (cmp > 0) break;
  }
  while (true) {  // up to the first entry above it
    if (c + 1 > count) {
      slot = last + 1;
      return true;
    }
    ++c;
    if (!compareAt(c, cmp)) return false;
    if (cmp < 0) {
      slot = first + c - 1;
      return true;
    }
  }
}

bool ShiftEntries(const Index& ix, int32_t blockNo, int32_t slot, bool pastLast) {
  if (!ix.Valid()) return false;
  Session opened(ix);
  Retry retry;
  Typ_SearchBlock block;
  if (!ReadBlock(ix, true, blockNo, block, retry)) return false;
  const int32_t first = block.FirstSlot;
  const int32_t last = block.LastSlot;
  if (slot > last) {
    // Nothing inside the block moves and no mirror value lies in slot..last;
    // a past-last shift then only frees last + 1, which must be the block's.
    return !(pastLast && first != 0 && EntryCount(block) >= kBlockCapacity);
  }
  // A slot outside a real block, or a past-last shift on a full block, would
  // move entries of another block or write into the next region.
  if (first < kFirstUsableSlot || slot < first || EntryCount(block) > kBlockCapacity || !InTable(ix, true, block)) {
    return false;
  }
  if (pastLast && EntryCount(block) >= kBlockCapacity) return false;

  const int32_t n = pastLast ? last - slot + 1 : last - slot;
  const int32_t top = pastLast ? last : last - 1;
  if (Session* session = Session::For(ix)) {
    IndexFile& table = session->table;
    // A file reached in place first gets the slot the top entry moves into
    // (blank, when it lies past the end of the file), so that a shift in the
    // block at the end of the table moves in place too; the move then writes
    // that slot.
    if (n > 0 && !table.Pad(table.InPlace() ? top + 2 : top + 1, retry)) return false;
    // Where slots slot..top + 1 lie in place (mapping or memory), the
    // entries move there in one step; the records of slots slot..last are
    // the ones whose mirror values move.
    if (table.InPlace() && table.RecordsInPlace(slot, std::max(top + 1, last), retry)) {
      const std::size_t recNoOffset = ix.ledger.recNoOffset;
      // One list for every shift (the engine runs on one thread).
      thread_local std::vector<int32_t> recNos;
      recNos.assign(static_cast<std::size_t>(last - slot + 1), 0);
      // The record of an entry the move overwrites (or of every entry when
      // none moves) is read first; those of the moved ones afterwards, where
      // the move has put them and brought them into the cache.
      table.Int32sAt(slot + n, last - slot - n + 1, recNoOffset, recNos.data() + n);
      if (n > 0) {
        Yield();
        table.MoveUp(slot, n);
        Observe({MoveTarget::Table, slot, n, slot + 1, true});
      }
      table.Int32sAt(slot + 1, n, recNoOffset, recNos.data());
      int32_t records = 0;
      return ReadCounter(ix, records, retry) &&
             AdjustMirror(ix, records, recNos, MirrorRule::Insert, slot, last, retry);
    }
    // Else the entries slot..last in one read, the moving ones written one
    // slot up in one write.
    std::vector<RawEntry> entries;
    if (!ReadSlots(*session, slot, last, entries, retry)) return false;
    if (n > 0) {
      Yield();
      if (!session->table.Write(static_cast<uint64_t>(slot) * kSearchEntrySlotLength, entries.data(),
                                static_cast<std::size_t>(n) * sizeof(RawEntry), retry)) {
        return false;
      }
      Observe({MoveTarget::Table, slot, n, slot + 1, true});
    }
    int32_t records = 0;
    std::vector<int32_t> recNos = RecNos(ix, entries);
    return ReadCounter(ix, records, retry) &&
           AdjustMirror(ix, records, recNos, MirrorRule::Insert, slot, last, retry);
  }
  if (n > 0) {
    // Slots up to the top are present before anything is written above them.
    if (!Fnc_PadRandomFile(static_cast<int16_t>(ix.TableSlot(true)), top + 1)) return false;
    BinaryFile table;
    if (!table.Open(ix.ledger.tableSlot + ix.kind, retry)) return false;
    if (!MoveUp(table, kSearchEntrySlotLength, top, n, MoveTarget::Table, retry)) return false;
  }
  return WalkMirror(ix, [slot, last](int32_t v) { return v >= slot && v <= last ? v + 1 : v; }, retry);
}

bool ShiftBlockRecords(const Index& ix, int32_t blockPos) {
  if (!ix.Valid()) return false;
  Session opened(ix);
  Retry retry;
  Typ_Kanri header;
  int32_t tableRecords = 0;
  if (!ReadHeader(ix, true, header, retry) || !FileRecords(ix.TableSlot(true), tableRecords)) return false;
  // The records up to RegionCount move; a count beyond the regions the table
  // reaches is damage and would move (and pad) that many records. (BlockCount
  // is not checked: the caller has raised it for the record about to go in.)
  const int32_t top = RegionCountOf(header);
  if (top < 0 || top > TableRegions(tableRecords)) return false;
  const int32_t n = top - blockPos + 1;
  if (n <= 0) return true;
  if (blockPos < 1) return false;
  if (Session* session = Session::For(ix)) {
    // Records blockPos..top one record up, in one read and one write.
    std::vector<char> records(static_cast<std::size_t>(n) * kSearchBlockSlotLength);
    const uint64_t from = static_cast<uint64_t>(blockPos - 1) * kSearchBlockSlotLength;
    if (!session->blocks.Pad(top + 1, retry) || !session->blocks.Read(from, records.data(), records.size(), retry)) {
      return false;
    }
    Yield();
    session->blockRecords.clear();
    session->bounds.clear();
    if (!session->blocks.Write(from + kSearchBlockSlotLength, records.data(), records.size(), retry)) return false;
    Observe({MoveTarget::Blocks, blockPos, n, blockPos + 1, true});
    return true;
  }
  if (!Fnc_PadRandomFile(static_cast<int16_t>(ix.BlockSlot(true)), top + 1)) return false;
  BinaryFile blocks;
  if (!blocks.Open(ix.ledger.blockSlot + ix.kind, retry)) return false;
  return MoveUp(blocks, kSearchBlockSlotLength, top, n, MoveTarget::Blocks, retry);
}

bool DeleteSearchEntry(const Index& ix, int32_t slot, int32_t blockNo) {
  if (!ix.Valid()) return false;
  Session opened(ix);
  Session* session = Session::For(ix);
  Retry retry;
  Typ_Kanri header;
  if (!ReadSoundHeader(ix, true, header, retry)) return false;
  if (blockNo < 1 || blockNo > BlockCountOf(header)) return false;
  Typ_SearchBlock block;
  if (!ReadBlock(ix, true, blockNo, block, retry)) return false;
  const int32_t first = block.FirstSlot;
  const int32_t last = block.LastSlot;
  if (first < kFirstUsableSlot || slot < first || slot > last || EntryCount(block) > kBlockCapacity ||
      !InTable(ix, true, block)) {
    return false;
  }

  const int32_t n = last - slot;
  // The entries slot..last in one read: the removed one and those that move
  // down, whose records' mirror values change.
  std::vector<RawEntry> entries;
  if (session != nullptr) {
    if (!ReadSlots(*session, slot, last, entries, retry)) return false;
    if (n > 0) {
      Yield();
      if (!session->table.Write(static_cast<uint64_t>(slot - 1) * kSearchEntrySlotLength, entries.data() + 1,
                                static_cast<std::size_t>(n) * sizeof(RawEntry), retry)) {
        return false;
      }
      Observe({MoveTarget::Table, slot + 1, n, slot, true});
    }
  } else if (n > 0) {
    BinaryFile table;
    if (!table.Open(ix.ledger.tableSlot + ix.kind, retry)) return false;
    if (!MoveDown(table, kSearchEntrySlotLength, slot + 1, n, MoveTarget::Table, retry)) return false;
  }
  // The block gives up its last slot before that slot is blanked, so that a
  // reader listing the block's slots never meets the blank.
  if (first != last) {
    --block.LastSlot;
    if (!WriteBlock(ix, blockNo, block, retry)) return false;
  } else {
    // The block held only the removed entry: its record leaves the block file.
    const int32_t count = BlockCountOf(header);
    for (int32_t j = blockNo + 1; j <= count; ++j) {
      Typ_SearchBlock moved;
      if (!ReadBlock(ix, true, j, moved, retry) || !WriteBlock(ix, j - 1, moved, retry)) return false;
    }
    if (!WriteBlock(ix, count, Typ_SearchBlock{}, retry)) return false;
    header.KanriLong[0] = count - 1;
    if (!WriteHeader(ix, header, retry)) return false;
  }
  if (!WriteEntry(ix, last, RawEntry{}, retry)) return false;
  if (session != nullptr) {
    int32_t records = 0;
    std::vector<int32_t> recNos = RecNos(ix, entries);
    return ReadCounter(ix, records, retry) &&
           AdjustMirror(ix, records, recNos, MirrorRule::Remove, slot, last, retry);
  }
  return WalkMirror(ix,
                    [slot, last](int32_t v) {
                      if (v == slot) return 0;
                      return v > slot && v <= last ? v - 1 : v;
                    },
                    retry);
}

}  // namespace keyindex::engine
