// The engine behind the named routines of keyindex.hpp: one implementation for
// the three ledgers, driven by a description of each ledger's files and keys.
// Entries are handled as raw 256-byte slots; only the key fields and RecNo are
// looked at, through the ledger's description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "common/data/retry.hpp"
#include "common/records/kanri.hpp"
#include "common/records/search_entry.hpp"
#include "common/text/key_compare.hpp"
#include "keyindex/keyindex.hpp"

namespace keyindex::engine {

struct RawEntry {
  char bytes[kSearchEntrySlotLength] = {};
};
static_assert(sizeof(RawEntry) == 256);

struct Ledger {
  int16_t kinds;              // number of indexes
  int tableSlot;              // first-set slots of key kind 0
  int mirrorSlot;
  int blockSlot;
  int32_t headerRecord;       // KANRI record of key kind 0
  int32_t counterRecord;      // KANRI record whose KanriLong(0) counts the main records
  int mainSlot;               // first-set slot of the main file (DHEAD, TOKUI, GOODS)
  int keyWidth;               // EntryKey width
  std::size_t recNoOffset;    // offset of RecNo in the entry
  bool slip;                  // slip entries: key parts 2 and 3, DHEADS5 composite, DHEADS1 numeric
};

extern const Ledger kSlips;
extern const Ledger kCustomers;
extern const Ledger kProducts;

// Typed entries to and from raw slots.
template <typename Entry>
RawEntry ToRaw(const Entry& entry) {
  static_assert(sizeof(Entry) == sizeof(RawEntry));
  RawEntry raw;
  std::memcpy(raw.bytes, &entry, sizeof raw.bytes);
  return raw;
}
template <typename Entry>
Entry FromRaw(const RawEntry& raw) {
  Entry entry;
  std::memcpy(&entry, raw.bytes, sizeof raw.bytes);
  return entry;
}

// One index of a ledger.
struct Index {
  const Ledger& ledger;
  int16_t kind;

  bool Valid() const { return kind >= 0 && kind < ledger.kinds; }
  int TableSlot(bool second) const { return ledger.tableSlot + kind + (second ? 100 : 0); }
  int MirrorSlot(bool second) const { return ledger.mirrorSlot + kind + (second ? 100 : 0); }
  int BlockSlot(bool second) const { return ledger.blockSlot + kind + (second ? 100 : 0); }
  int MainSlot(bool second) const { return ledger.mainSlot + (second ? 100 : 0); }
  static int KanriSlot(bool second) { return second ? 100 : 0; }
  int32_t HeaderRecord() const { return ledger.headerRecord + kind; }

  KeyCompareMode Mode() const;
  // Comparison key of an entry (three joined parts for DHEADS5).
  std::string KeyText(const RawEntry& entry) const;
  // The entry's EntryKey alone, cut and trimmed.
  std::string KeyPart1(const RawEntry& entry) const;
  std::string LowText(const Typ_SearchBlock& block) const;
  std::string HighText(const Typ_SearchBlock& block) const;
  // Same key: the trimmed key parts are equal pairwise.
  bool SameKey(const RawEntry& a, const RawEntry& b) const;
  int32_t RecNo(const RawEntry& entry) const;
  void SetRecNo(RawEntry& entry, int32_t recNo) const;
  // Bounds of a block from an entry's key fields (all parts for slips).
  void SetLow(Typ_SearchBlock& block, const RawEntry& entry) const;
  void SetHigh(Typ_SearchBlock& block, const RawEntry& entry) const;

  // Compares a search key with a stored key in the index's mode: result < 0
  // when the search key sorts first. `storedIsEntry`: a stored entry key that
  // does not read as a number is a failure in numeric mode (a bound counts as 0).
  bool Compare(std::string_view search, std::string_view stored, int& result, bool storedIsEntry) const;
  // The same against KeyText(entry), LowText(block) or HighText(block),
  // without a string made for the stored key each time.
  bool CompareToEntry(std::string_view search, const RawEntry& entry, int& result) const {
    return CompareToEntry(search, entry.bytes, result);
  }
  // `entry`: the 256 bytes of a stored entry where they lie.
  bool CompareToEntry(std::string_view search, const char* entry, int& result) const;
  // Whether two stored entries hold the same bytes in the fields their key
  // is made of (then every comparison treats them alike).
  bool SameKeyBytes(const char* a, const char* b) const;
  bool CompareToLow(std::string_view search, const Typ_SearchBlock& block, int& result) const;
  bool CompareToHigh(std::string_view search, const Typ_SearchBlock& block, int& result) const;

 private:
  void KeyInto(const char* entry, std::string& out) const;
  int Parts() const { return ledger.slip && kind == 4 ? 3 : 1; }
};

// Primitives (one retry budget per call).
bool SearchInsertBlock(const Index& ix, const std::string& key, int32_t& blockNo, Typ_SearchBlock& block,
                       bool second);
bool SearchEntryPos(const Index& ix, int32_t blockNo, const std::string& key, int32_t& slot, bool second);
bool ShiftEntries(const Index& ix, int32_t blockNo, int32_t slot, bool pastLast);
bool SearchBlockNo(const Index& ix, const std::string& key, int32_t& blockPos, bool second);
bool ShiftBlockRecords(const Index& ix, int32_t blockPos);
bool SearchBlockOfPos(const Index& ix, int32_t slot, int32_t& blockNo, bool second);
bool DeleteSearchEntry(const Index& ix, int32_t slot, int32_t blockNo);

// Writers' routines.
bool Update(const Index& ix, int32_t recNo, const RawEntry* oldEntry, const RawEntry& newEntry);
// The same, drawing its waits from the caller's retry budget.
bool Update(const Index& ix, int32_t recNo, const RawEntry* oldEntry, const RawEntry& newEntry,
            dataio::Retry& retry);
// The entry of record `recNo` that its mirror names (`slot`): Found when the
// slot is 101 or more, holds that record's entry with a key the index can
// order, and lies inside a block; Mismatch otherwise. Reads only.
MirrorEntry ReadOwnEntry(const Index& ix, bool second, int32_t recNo, int32_t& slot, RawEntry& entry,
                         dataio::Retry& retry);
bool Reset(const Index& ix);
bool Rebuild(const Index& ix, const std::function<bool(int32_t recNo, RawEntry& entry)>& entryOf);
// The invariant checker. With `expected`, every entry found in a block is
// also compared, byte for byte, with the entry `expected` gives for its record
// (RecNo set): one that differs is a StaleEntry. Its reads draw their waits
// from `budget` when one is given, else from a budget of their own.
using EntrySource = std::function<bool(int32_t recNo, RawEntry& entry)>;
bool Check(const Index& ix, IndexReport& report, bool second, const EntrySource& expected = {},
           dataio::Retry* budget = nullptr);

// The hooks of keyindex.hpp.
void Yield();
void Observe(const ChunkMove& move);

// Record access shared by the engine's files (pads before writes beyond the end).
bool ReadHeader(const Index& ix, bool second, Typ_Kanri& header, dataio::Retry& retry);
// The header, refused (false) unless its numbers fit the files: 0 <= BlockCount
// <= RegionCount, BlockCount not beyond the records of the block file, and
// RegionCount not beyond the regions the table reaches. Every walk over the
// blocks is bounded by a header read this way.
bool ReadSoundHeader(const Index& ix, bool second, Typ_Kanri& header, dataio::Retry& retry);
bool WriteHeader(const Index& ix, const Typ_Kanri& header, dataio::Retry& retry);
// The ledger's record count, KanriLong(0) of its counter record, through the
// second handles; refused (false) when it does not fit the main file
// (dataio::CounterFitsFile).
bool ReadCounter(const Index& ix, int32_t& records, dataio::Retry& retry);
// Records present in the file of a slot.
bool FileRecords(int slot, int32_t& records);
// Whether a block record's last slot lies inside the table (false also when
// the table's length cannot be read): a damaged record may name any slot.
bool InTable(const Index& ix, bool second, const Typ_SearchBlock& block);
bool ReadBlock(const Index& ix, bool second, int32_t blockNo, Typ_SearchBlock& block, dataio::Retry& retry);
bool WriteBlock(const Index& ix, int32_t blockNo, const Typ_SearchBlock& block, dataio::Retry& retry);
bool ReadEntry(const Index& ix, bool second, int32_t slot, RawEntry& entry, dataio::Retry& retry);
bool WriteEntry(const Index& ix, int32_t slot, const RawEntry& entry, dataio::Retry& retry);
bool ReadMirror(const Index& ix, bool second, int32_t recNo, int32_t& slot, dataio::Retry& retry);
bool WriteMirror(const Index& ix, int32_t recNo, int32_t slot, dataio::Retry& retry);

inline int32_t BlockCountOf(const Typ_Kanri& header) { return header.KanriLong[0]; }
inline int32_t RegionCountOf(const Typ_Kanri& header) { return header.KanriLong[1]; }
// Entries of a block record (0 for a blank one); in 64 bits, as a damaged
// record may hold any slot numbers.
inline int64_t EntryCount(const Typ_SearchBlock& block) {
  return block.FirstSlot == 0 ? 0 : int64_t{block.LastSlot} - block.FirstSlot + 1;
}
// First slot of region r: 101, 301, 501, ...
inline int64_t RegionFirstSlot(int64_t region) { return 200 * region - 99; }
// Regions that a table of `records` slots reaches (the last one perhaps in part).
inline int64_t TableRegions(int32_t records) { return records < 101 ? 0 : (int64_t{records} - 101) / 200 + 1; }

inline constexpr int32_t kFirstUsableSlot = 101;
inline constexpr int32_t kBlockCapacity = 200;
inline constexpr int32_t kLastBlockFill = 100;

}  // namespace keyindex::engine
