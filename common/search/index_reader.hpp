// What the readers of the search indexes share: which files and header record
// an index has, how its keys compare, the block location, the start position
// of a key inside the table and the walk over the entries from there.
//
// Readers use the first handle set, take no lock and never write. An index may
// be changed by another workstation while it is read, and may be damaged, so
// nothing here trusts a number further than the files bear it out: a block
// whose slots are out of order or beyond the table holds nothing, an entry
// whose record number the main file does not hold (a blank slot in the middle
// of a move) is passed over, and every walk over the blocks is bounded by
// BlockCount and by the records of the block file.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/records/search_entry.hpp"
#include "common/text/key_compare.hpp"

namespace search_detail {

// One index of the first handle set.
struct IndexFiles {
  int32_t headerRecord = 0;  // KANRI record with BlockCount
  int tableSlot = 0;
  int blockSlot = 0;
  int mainSlot = 0;          // the ledger's main file: DHEAD, TOKUI or GOODS
  KeyCompareMode mode = KeyCompareMode::Text;
};

// The index of a key number; false for a number outside the family.
// Slip index 0 compares by the program's DenpyouNoKind.
bool SlipIndex(int16_t keyNo, IndexFiles& files);
bool CustomerIndex(int16_t keyNo, IndexFiles& files);
bool GoodsIndex(int16_t keyNo, IndexFiles& files);

// The key value of an entry or block bound as the readers compare it: the
// trimmed key; for the composite slip index parts 1 and 2 joined by a space.
inline int KeyParts(KeyCompareMode mode) { return mode == KeyCompareMode::Composite ? 2 : 1; }
inline std::string KeyValue(const Typ_DHeadSearchEntry& e, KeyCompareMode mode) {
  return EntryKeyText(e, KeyParts(mode));
}
inline std::string KeyValue(const Typ_TokuiSearchEntry& e, KeyCompareMode) { return EntryKeyText(e); }
inline std::string KeyValue(const Typ_GoodsSearchEntry& e, KeyCompareMode) { return EntryKeyText(e); }

// Search key against a stored key value: -1, 0 or 1. In numeric mode a stored
// key that does not read as a number counts as 0.
inline int Compare(KeyCompareMode mode, std::string_view key, std::string_view stored) {
  int result = 0;
  CompareKeys(mode, key, stored, result);
  return result;
}

// Entries a block holds at most; the first slot a block may use.
inline constexpr int32_t kBlockEntries = 200;
inline constexpr int32_t kFirstEntrySlot = 101;

// A block record that holds entries: both slots inside the table's
// `tableSlots`, in order and no further apart than one block. Anything else
// is a record in the middle of another workstation's move, blank or damaged,
// and holds nothing.
inline bool HoldsEntries(const Typ_SearchBlock& block, int32_t tableSlots) {
  const int32_t first = block.FirstSlot, last = block.LastSlot;
  return first >= kFirstEntrySlot && last >= first && last - first < kBlockEntries && last <= tableSlots;
}

// What the files of an index bear out at the moment they are looked at: the
// blocks to walk (BlockCount, 0 when negative, and no more than the block
// file holds), the slots of the table and the records of the main file.
struct Extent {
  int32_t blocks = 0;
  int32_t tableSlots = 0;
  int32_t mainRecords = 0;
};
bool ReadExtent(const IndexFiles& files, dataio::Retry& retry, Extent& extent);
bool ReadBlock(const IndexFiles& files, int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry);

// The block at which a scan for `key` starts; 0 when the index has no block.
// A binary search over the lower bounds: without a hit, the last block whose
// lower bound is below the key (block 1 when there is none); with a hit on
// block m, block m - 1, and further back while the block before still has an
// upper bound at or above the key, so that a run of equal keys over several
// blocks is met from its first block. Its own retry budget, as a routine of
// its own. `blockNo` is written only on success.
bool FindBlock(const IndexFiles& files, std::string_view key, int32_t& blockNo);

// Where the scan for a key begins: block `block` (0 = the key lies behind
// every entry), its record, and the table slot of the first entry not below
// the key (it may be LastSlot + 1). `found` tells that the binary search met
// an entry equal to the key; the slot is then that of the first equal entry
// of the block.
struct Start {
  int32_t block = 0;
  Typ_SearchBlock record{};
  int32_t slot = 0;
  bool found = false;
};

enum class Step { Next, Stop };

template <typename Entry>
class IndexReader {
 public:
  IndexReader(const IndexFiles& files, dataio::Retry& retry) : files_(files), retry_(retry) {}

  const IndexFiles& Files() const { return files_; }
  KeyCompareMode Mode() const { return files_.mode; }
  // The blocks to walk, as ReadHeader found them.
  int32_t BlockCount() const { return extent_.blocks; }

  bool ReadHeader() { return ReadExtent(files_, retry_, extent_); }
  bool ReadBlock(int32_t blockNo, Typ_SearchBlock& block) {
    return search_detail::ReadBlock(files_, blockNo, block, retry_);
  }
  bool ReadEntry(int32_t slot, Entry& entry) { return dataio::ReadRecord(files_.tableSlot, slot, entry, retry_); }

  // Whether a block record holds entries (search_detail::HoldsEntries). A
  // block reaching past the table as it was at ReadHeader looks at the table
  // once more: another workstation may have added to it since.
  bool HoldsEntries(const Typ_SearchBlock& block) {
    if (search_detail::HoldsEntries(block, extent_.tableSlots)) return true;
    return block.LastSlot > extent_.tableSlots && Refresh(files_.tableSlot, extent_.tableSlots) &&
           search_detail::HoldsEntries(block, extent_.tableSlots);
  }
  // Whether an entry belongs to a record the main file holds. A blank slot
  // (record 0), met in the middle of another workstation's move, does not,
  // and neither does a damaged record number.
  bool Sound(const Entry& entry) {
    const int32_t recNo = entry.RecNo;
    if (recNo < 1) return false;
    return recNo <= extent_.mainRecords ||
           (Refresh(files_.mainSlot, extent_.mainRecords) && recNo <= extent_.mainRecords);
  }

  int CompareEntry(std::string_view key, const Entry& entry) const {
    return Compare(files_.mode, key, KeyValue(entry, files_.mode));
  }

  // Walks the blocks from `firstBlock` to BlockCount and finds the first entry
  // not below the key. In each block the last entry is read first: when it is
  // below the key the start lies further on (the block bounds cannot tell, as
  // removals leave them wider than the entries). The first block not passed
  // over is binary-searched, stepping back over equal keys to the first of
  // them in the block.
  bool Locate(int32_t firstBlock, std::string_view key, Start& start) {
    start = Start{};
    for (int32_t b = firstBlock; b >= 1 && b <= extent_.blocks; ++b) {
      Typ_SearchBlock block;
      if (!ReadBlock(b, block)) return false;
      if (!HoldsEntries(block)) continue;
      Entry entry;
      if (!ReadEntry(block.LastSlot, entry)) return false;
      if (CompareEntry(key, entry) > 0) continue;
      const int32_t first = block.FirstSlot;
      int32_t lo = 1, hi = block.LastSlot - first + 1, mid = 1;
      bool found = false;
      while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        if (!ReadEntry(first + mid - 1, entry)) return false;
        const int c = CompareEntry(key, entry);
        if (c == 0) {
          found = true;
          break;
        }
        if (c > 0) {
          lo = mid + 1;
        } else {
          hi = mid - 1;
        }
      }
      if (!found) mid = lo;
      while (found && mid > 1) {
        if (!ReadEntry(first + mid - 2, entry)) return false;
        if (CompareEntry(key, entry) != 0) break;
        --mid;
      }
      start.block = b;
      start.record = block;
      start.slot = first + mid - 1;
      start.found = found;
      return true;
    }
    return true;
  }

  // Visits the sound entries from the start slot to the end of its block,
  // then those of every following block that holds entries, until `visit`
  // (const Entry&, int32_t slot) -> Step says Stop.
  template <typename Visit>
  bool Scan(const Start& start, Visit&& visit) {
    if (start.block == 0) return true;
    Typ_SearchBlock block = start.record;
    int32_t slot = start.slot;
    for (int32_t b = start.block;;) {
      for (; slot <= block.LastSlot; ++slot) {
        Entry entry;
        if (!ReadEntry(slot, entry)) return false;
        if (!Sound(entry)) continue;
        if (visit(static_cast<const Entry&>(entry), slot) == Step::Stop) return true;
      }
      do {
        if (++b > extent_.blocks) return true;
        if (!ReadBlock(b, block)) return false;
      } while (!HoldsEntries(block));
      slot = block.FirstSlot;
    }
  }

  // Visits every sound entry of the table in order (blocks 1 to BlockCount).
  template <typename Visit>
  bool ScanAll(Visit&& visit) {
    for (int32_t b = 1; b <= extent_.blocks; ++b) {
      Typ_SearchBlock block;
      if (!ReadBlock(b, block)) return false;
      if (!HoldsEntries(block)) continue;
      Start start;
      start.block = b;
      start.record = block;
      start.slot = block.FirstSlot;
      return Scan(start, visit);
    }
    return true;
  }

 private:
  // Reads the record count of a slot's file again; true when it grew.
  static bool Refresh(int slot, int32_t& records) {
    int32_t now = 0;
    if (!dataio::RecordCount(slot, now) || now <= records) return false;
    records = now;
    return true;
  }

  IndexFiles files_;
  dataio::Retry& retry_;
  Extent extent_;
};

// Runs a routine body, turning anything thrown (memory for the result arrays)
// into the routine's false.
template <typename Body>
bool Guarded(Body&& body) {
  try {
    return body();
  } catch (...) {
    return false;
  }
}

// Whether `text` begins with `prefix`, counted in UTF-16 code units as the
// key comparison counts characters.
bool BeginsWith(std::string_view text, std::string_view prefix);
// -1, 0 or 1: `prefix` against the first characters of `text`, as many as
// `prefix` has.
int ComparePrefix(std::string_view prefix, std::string_view text);

// The text without any "/" or "-" (dates typed as yyyy/mm/dd or yyyy-mm-dd).
std::string RemoveDateSeparators(std::string_view text);

}  // namespace search_detail
