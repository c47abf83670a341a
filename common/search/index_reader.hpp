// What the readers of the search indexes share: which files and header record
// an index has, how its keys compare, the block location, the start position
// of a key inside the table and the walk over the entries from there.
//
// Readers use the first handle set, take no lock and never write. An index may
// be changed by another workstation while it is read, and may be damaged, so
// nothing here trusts a number further than the files bear it out: a block
// whose slots are out of order or beyond the table holds nothing, an entry
// whose record number the main file does not hold (a blank slot in the middle
// of a move), or, for customers and products, that lies past the ledger's
// stored count (a new save that has not ended), is passed over, and every walk over the blocks is bounded by
// BlockCount and by the records of the block file.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"
#include "common/records/search_entry.hpp"
#include "common/text/key_compare.hpp"

namespace files {
class MappedFile;
}

namespace search_detail {

// One index of the first handle set.
struct IndexFiles {
  int32_t headerRecord = 0;  // KANRI record with BlockCount
  int tableSlot = 0;
  int blockSlot = 0;
  int mainSlot = 0;          // the ledger's main file: DHEAD, TOKUI or GOODS
  // KANRI record whose count bounds the stored records (stored_records.hpp):
  // customers and products; 0 for slips, whose headers carry their own mark.
  int32_t counterRecord = 0;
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

// One file as one reader reads it through the first handle set: an index's
// table or block file, the management ledger for the index header, the
// ledger's main file for its length.
//
// Whether another handle holds a lock is asked once per reader, at its first
// read, over the file's whole data range (no program locks records of the
// index files, so this refuses nothing a check of each record would let
// through), under the retry budget of that read; for the management ledger,
// whose counter records the writers lock, before each read over its range.
//
// The file's length is the one last asked of the system through the same
// open handle, by this reader or an earlier one: a file another handle holds
// open is never truncated or replaced (files::Handle), so the length only
// grows while the handle stays open (files::Handle::Serial), and the reader
// asks again (Refresh) where a number reaches past it, and before a read
// that does. Where the file lies on a local file system its bytes come from a
// shared read-only mapping kept from one reader to the next
// (files::MappedFile); elsewhere, and under a test's file layer, through the
// handle. Both ways read what a read of each record at that moment reads.
class ReaderFile {
 public:
  enum class Check { Once, EachRead };
  ReaderFile(int slot, int recordLength, Check check = Check::Once);
  ~ReaderFile();
  ReaderFile(const ReaderFile&) = delete;
  ReaderFile& operator=(const ReaderFile&) = delete;

  // Whole records of the file at its length last asked (asked when unknown).
  bool Records(int32_t& records);
  // Asks the length again.
  bool Refresh(int32_t& records);
  // Bytes from `offset`; bytes past the end of the file read as 0.
  bool Read(uint64_t offset, void* buffer, std::size_t len, dataio::Retry& retry);
  int RecordLength() const { return len_; }
  // Whether the file is read through a mapping (known once it has been read
  // or its length asked).
  bool Mapped() const { return mapped_; }

  struct Known;

 private:
  bool Look(bool ask);
  bool Checked(uint64_t offset, std::size_t len, dataio::Retry& retry);
  int32_t Count() const;

  int slot_;
  int len_;
  Check check_;
  int16_t fileNo_ = 0;
  bool looked_ = false;
  bool checked_ = false;
  bool mapped_ = false;
  uint64_t size_ = 0;
  std::shared_ptr<Known> known_;
};

// What one reader has looked at of an index: its header (BlockCount) and the
// lengths of its block file, table and main file, read once (ReadHeader);
// the table's and the main file's again when a block or an entry reaches
// past them. Nothing trusts a number further than the files bear it out:
// the blocks walked are no more than BlockCount (0 when negative) and the
// records the block file holds.
class IndexView {
 public:
  explicit IndexView(const IndexFiles& files);

  const IndexFiles& Files() const { return files_; }
  KeyCompareMode Mode() const { return files_.mode; }
  // The header and the files' lengths; once per view.
  bool ReadHeader(dataio::Retry& retry);
  // The blocks to walk, as ReadHeader found them.
  int32_t BlockCount() const { return blocks_; }
  bool ReadBlock(int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry);

  // The block at which a scan for `key` starts; 0 when the index has no block.
  // A binary search over the lower bounds: without a hit, the last block whose
  // lower bound is below the key (block 1 when there is none); with a hit on
  // block m, block m - 1, and further back while the block before still has an
  // upper bound at or above the key, so that a run of equal keys over several
  // blocks is met from its first block. `blockNo` is written only on success.
  bool FindBlock(std::string_view key, int32_t& blockNo, dataio::Retry& retry);

  // A block record that holds entries (search_detail::HoldsEntries against
  // the table's length). A block reaching past the table as it was looked at
  // looks at the table once more: another workstation may have added to it.
  bool HoldsEntries(const Typ_SearchBlock& block);
  // Whether record `recNo` is one the main file holds and, for customers and
  // products, one the ledger's count as read with the header covers
  // (Fnc_StoredRecordCount). A blank slot (record 0), met in the middle of
  // another workstation's move, is not, and neither is a damaged record
  // number or the record of a new save that has not ended.
  bool HoldsRecord(int32_t recNo);

 protected:
  ReaderFile& Table() { return table_; }

 private:
  IndexFiles files_;
  ReaderFile kanri_;
  ReaderFile table_;
  ReaderFile blockFile_;
  ReaderFile mainFile_;
  bool headerRead_ = false;
  int32_t blocks_ = 0;
  int32_t tableSlots_ = 0;
  int32_t mainRecords_ = 0;
  int32_t storedCount_ = -1;  // -1: the index has no counter
};

// The block at which a scan for `key` starts (IndexView::FindBlock), with
// its own retry budget, as a routine of its own.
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

// A reader of one index: the block location, the start of a key and the
// walk over the entries from there. Without a mapping the entries of a block
// come in one read when the reader starts on the block (Locate, Scan), and
// are searched in memory.
template <typename Entry>
class IndexReader : public IndexView {
 public:
  IndexReader(const IndexFiles& files, dataio::Retry& retry) : IndexView(files), retry_(retry) {}

  bool ReadHeader() { return IndexView::ReadHeader(retry_); }
  // The block location before this reader's own reads, with its own retry
  // budget as a routine of its own; what it has read of the index (header,
  // lengths, the lock check of the block file) stands for the reader's.
  bool LocateBlock(std::string_view key, int32_t& blockNo) {
    dataio::Retry own;
    return FindBlock(key, blockNo, own);
  }
  bool ReadBlock(int32_t blockNo, Typ_SearchBlock& block) { return IndexView::ReadBlock(blockNo, block, retry_); }
  // The entry at table slot `slot` (blank past the end of the table).
  bool ReadEntry(int32_t slot, Entry& entry) {
    entry = Entry{};
    if (slot < 1) return false;
    const auto len = static_cast<uint64_t>(Table().RecordLength());
    if (slot >= cachedFirst_ && slot < cachedFirst_ + cachedCount_) {
      std::memcpy(&entry, cache_.data() + static_cast<uint64_t>(slot - cachedFirst_) * len, sizeof(Entry));
      return true;
    }
    return Table().Read(static_cast<uint64_t>(slot - 1) * len, &entry, sizeof(Entry), retry_);
  }
  // Takes the entries of a block that holds entries into memory, in one
  // read, unless the table is mapped (then each is read where it lies).
  bool LoadBlock(const Typ_SearchBlock& block) {
    cachedCount_ = 0;
    if (Table().Mapped()) return true;
    const auto len = static_cast<std::size_t>(Table().RecordLength());
    const int32_t count = block.LastSlot - block.FirstSlot + 1;
    cache_.resize(static_cast<std::size_t>(count) * len);
    if (!Table().Read(static_cast<uint64_t>(block.FirstSlot - 1) * len, cache_.data(), cache_.size(), retry_)) {
      return false;
    }
    cachedFirst_ = block.FirstSlot;
    cachedCount_ = count;
    return true;
  }

  // Whether an entry belongs to a record the main file holds.
  bool Sound(const Entry& entry) { return HoldsRecord(entry.RecNo); }

  int CompareEntry(std::string_view key, const Entry& entry) const {
    return Compare(Mode(), key, KeyValue(entry, Mode()));
  }

  // Walks the blocks from `firstBlock` to BlockCount and finds the first entry
  // not below the key. In each block the last entry is read first: when it is
  // below the key the start lies further on (the block bounds cannot tell, as
  // removals leave them wider than the entries). The first block not passed
  // over is binary-searched, stepping back over equal keys to the first of
  // them in the block.
  bool Locate(int32_t firstBlock, std::string_view key, Start& start) {
    start = Start{};
    for (int32_t b = firstBlock; b >= 1 && b <= BlockCount(); ++b) {
      Typ_SearchBlock block;
      if (!ReadBlock(b, block)) return false;
      if (!HoldsEntries(block)) continue;
      if (!LoadBlock(block)) return false;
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
        if (++b > BlockCount()) return true;
        if (!ReadBlock(b, block)) return false;
      } while (!HoldsEntries(block));
      if (!LoadBlock(block)) return false;
      slot = block.FirstSlot;
    }
  }

  // Visits every sound entry of the table in order (blocks 1 to BlockCount).
  template <typename Visit>
  bool ScanAll(Visit&& visit) {
    for (int32_t b = 1; b <= BlockCount(); ++b) {
      Typ_SearchBlock block;
      if (!ReadBlock(b, block)) return false;
      if (!HoldsEntries(block)) continue;
      if (!LoadBlock(block)) return false;
      Start start;
      start.block = b;
      start.record = block;
      start.slot = block.FirstSlot;
      return Scan(start, visit);
    }
    return true;
  }

 private:
  dataio::Retry& retry_;
  // The entries of the block taken in by LoadBlock: slots cachedFirst_ to
  // cachedFirst_ + cachedCount_ - 1.
  std::vector<char> cache_;
  int32_t cachedFirst_ = 0;
  int32_t cachedCount_ = 0;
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
