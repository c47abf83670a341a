// The key-index engine: the sorted search tables of slips (DHEADS1-DHEADS5),
// customers (TOKUIS1-TOKUIS3) and products (GOODSS1-GOODSS4), each with its
// mirror file (table name + "M") and block file (table name + "S"), and the
// two header numbers of each index in the management ledger.
//
// One engine serves the three ledgers; every routine exists once per ledger
// with the ending Denpyou, Tokuisaki or Syouhin. The key kind is the index
// number minus one (slips 0-4, customers 0-2, products 0-3).
//
// Writers call one routine per key kind, Fnc_UpdateSearchIndex*, which runs
// the whole update of one index for one main record (remove the old entry when
// the key changed, insert the new one, or rewrite the entry in place). The
// primitives below it are public for the maintenance programs and the tests.
//
// Contract of every writing routine:
// - The caller has opened the second handle set of its ledger and the second
//   management-ledger handle (slot 100), and holds the lock of its ledger's
//   counter record there (record 4 for slips, 2 for customers, 3 for
//   products) from before it writes the counter and the main record until
//   after the last key kind. The counter record's KanriLong(0) already counts
//   the record being written.
// - A routine that returns false has stopped at the first failed step: the
//   caller must not go on with the next key kind; it unlocks the counter
//   record, closes its handles and reports the failure. The engine takes no
//   lock and leaves no file open of its own, so nothing else needs releasing.
//   What was written before the failure stays; the rebuild restores the index.
// - The routines let the program's event loop run before every chunk of a
//   move (SetYieldHook); the caller keeps events from starting a second
//   update meanwhile. A nested update is refused with false.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/data/retry.hpp"
#include "common/records/search_entry.hpp"

namespace keyindex {

namespace engine {
class MemoryBuild;
}

// Called before every chunk of a move of entries, mirror values or block
// records. The programs pass a routine that processes pending events without
// user input; the default does nothing.
using YieldHook = std::function<void()>;
void SetYieldHook(YieldHook hook);  // an empty function restores the default

// Sets `hook` for as long as the object lives, then restores the default.
class ScopedYieldHook {
 public:
  explicit ScopedYieldHook(YieldHook hook) { SetYieldHook(std::move(hook)); }
  ~ScopedYieldHook() { SetYieldHook(nullptr); }
  ScopedYieldHook(const ScopedYieldHook&) = delete;
  ScopedYieldHook& operator=(const ScopedYieldHook&) = delete;
};

// One chunk of a move, as seen by an observer (tests, diagnostics).
enum class MoveTarget { Table, Mirror, Blocks };
struct ChunkMove {
  MoveTarget target = MoveTarget::Table;
  int32_t first = 0;     // first record (table slot, mirror record, block record)
  int32_t count = 0;     // records in the chunk
  int32_t to = 0;        // first record written (mirror: the same as first)
  bool written = false;  // mirror chunks are written back only when a value changed
};
using MoveObserver = std::function<void(const ChunkMove&)>;
void SetMoveObserver(MoveObserver observer);  // an empty function removes it

// What a read of a record's entry through its mirror found.
enum class MirrorEntry {
  Found,     // the mirror slot holds the record's entry inside a block
  Mismatch,  // the index disagrees with its mirror: the search keys need the rebuild
  Failed,    // a read failed
};

// What the invariant checker found wrong with an index.
struct IndexProblem {
  enum class Kind {
    // The header and the counter, against each other and the files:
    HeaderCounts,         // BlockCount below 0 or above RegionCount, RegionCount below 0
    BlocksBeyondFile,     // BlockCount beyond the records of the block file
    RegionsBeyondTable,   // RegionCount beyond the regions the table reaches
    CounterBeyondLedger,  // the ledger's counter below 0 or too far beyond its main file
    // The blocks, entries and mirror:
    BlockSlots,         // a block outside its region, overlapping another, or of 0 or over 200 entries
    BlankEntry,         // a slot inside a block holds no entry (RecNo 0 or out of the ledger)
    BadKey,             // an entry key that does not read as a number under numeric comparison
    EntriesUnsorted,    // an entry sorts before the one in the slot before it
    BoundsNotCovering,  // LowKey above the first entry or HighKey below the last one
    BlocksUnordered,    // a block holds a key above the next block's lower bound or its first entry
    DuplicateRecord,    // one main record has entries in two slots
    MirrorMismatch,     // the mirror of an entry's record does not hold the entry's slot
    StrayMirror,        // a mirror value that points at no entry of its record
    StrayEntry,         // a slot outside every block still holds an entry
    // The entries against the main records (ledger checks only):
    StaleEntry,  // an entry that differs from the one its main record gives (common/entries)
  };
  Kind kind;
  int32_t block = 0;
  int32_t slot = 0;
  int32_t recNo = 0;
  std::string Describe() const;
};

struct IndexReport {
  int32_t blockCount = 0;
  int32_t regionCount = 0;
  // Main records the index must hold: the counter record's KanriLong(0), or,
  // when that does not fit the main file, as many of them as the file holds.
  int32_t records = 0;
  int32_t entries = 0;     // entries inside blocks
  int32_t unindexed = 0;   // main records without an entry
  std::vector<IndexProblem> problems;
  // Sound: no problem, and every record indexed exactly once.
  bool Ok() const { return problems.empty() && unindexed == 0 && entries == records; }
};

// The search indexes of one ledger built in memory, for a run that enters
// every main record of the ledger with the update routines below while it
// has the index files to itself (the rebuild). The caller holds the claim
// (files::Claim) of every table, mirror and block file of the ledger and the
// ledger's counter record locked, has the second handle set and the second
// management-ledger handle open, and neither reads nor writes these files
// other than through the update routines until WriteOut.
//
// Begin reads each file and each index header once. While the build stands,
// the updates of the ledger's indexes run the engine's insertion on those
// bytes in memory: no lock check, no length asked, nothing written. WriteOut
// writes every file that changed in one write, then every header that
// changed, and ends the build: the files and headers then hold exactly what
// the same updates would have written one by one. An object that ends
// without WriteOut leaves files and headers as they were at Begin.
enum class LedgerOf { Slips, Customers, Products };
class LedgerBuild {
 public:
  explicit LedgerBuild(LedgerOf ledger);
  ~LedgerBuild();
  LedgerBuild(const LedgerBuild&) = delete;
  LedgerBuild& operator=(const LedgerBuild&) = delete;

  // False, and no build stands, when a file is not claimed by this process
  // or its second-set slot is not open, another build or an update runs, or
  // a read failed; the caller then updates the files one by one.
  bool Begin(dataio::Retry& retry);
  // False when a write failed; what was written before it stays.
  bool WriteOut(dataio::Retry& retry);

 private:
  std::unique_ptr<engine::MemoryBuild> build_;
};

}  // namespace keyindex

// Entry sources of the rebuild: fill `entry` (from the blank entry) for main
// record `recNo`; RecNo is set by the rebuild. Returning false stops the
// rebuild, which then returns false (a failed read, or an abort).
using DHeadEntrySource = std::function<bool(int32_t recNo, Typ_DHeadSearchEntry& entry)>;
using TokuiEntrySource = std::function<bool(int32_t recNo, Typ_TokuiSearchEntry& entry)>;
using GoodsEntrySource = std::function<bool(int32_t recNo, Typ_GoodsSearchEntry& entry)>;

// ---------------------------------------------------------------------------
// Update of one index for one main record (the writers' routine).
// `oldEntry` is the entry built from the record as stored before this write,
// or nullptr for a new record; `newEntry` is built from the record being
// stored (its RecNo is set to recNo). For a stored record the entry the
// mirror points at decides: same key as `newEntry` (all three parts for
// DHEADS5), the entry is rewritten in place; a different key, the stored
// entry is removed and the new one inserted. New record: inserted.
// Before a rewrite or a removal the mirror slot is checked (at least 101,
// inside the block found, holding recNo's entry); a mismatch is a failure.
// Refused with nothing written: a counter that does not fit the main file
// (dataio::CounterFitsFile), recNo above the counter, or a header whose
// numbers the block file and table do not hold. An entry that the insertion
// would move to another block must belong to a counted record whose mirror
// names its slot; otherwise the update stops with false before it moves it.
bool Fnc_UpdateSearchIndexDenpyou(int16_t keyKind, int32_t recNo, const Typ_DHeadSearchEntry* oldEntry,
                                  const Typ_DHeadSearchEntry& newEntry);
bool Fnc_UpdateSearchIndexTokuisaki(int16_t keyKind, int32_t recNo, const Typ_TokuiSearchEntry* oldEntry,
                                    const Typ_TokuiSearchEntry& newEntry);
bool Fnc_UpdateSearchIndexSyouhin(int16_t keyKind, int32_t recNo, const Typ_GoodsSearchEntry* oldEntry,
                                  const Typ_GoodsSearchEntry& newEntry);
// The same, for a long run that has one retry budget for all its accesses
// (at most 11 waits in the whole run): every wait of the update is drawn from
// `retry`.
bool Fnc_UpdateSearchIndexDenpyou(int16_t keyKind, int32_t recNo, const Typ_DHeadSearchEntry* oldEntry,
                                  const Typ_DHeadSearchEntry& newEntry, dataio::Retry& retry);
bool Fnc_UpdateSearchIndexTokuisaki(int16_t keyKind, int32_t recNo, const Typ_TokuiSearchEntry* oldEntry,
                                    const Typ_TokuiSearchEntry& newEntry, dataio::Retry& retry);
bool Fnc_UpdateSearchIndexSyouhin(int16_t keyKind, int32_t recNo, const Typ_GoodsSearchEntry* oldEntry,
                                  const Typ_GoodsSearchEntry& newEntry, dataio::Retry& retry);

// The own slip number change of a stored slip in DHEADS1: removal of the old
// entry and insertion of the new one, as every other key change.
bool Fnc_ChangeOwnSlipNumberDenpyou(int32_t recNo, const Typ_DHeadSearchEntry& oldEntry,
                                    const Typ_DHeadSearchEntry& newEntry);

// ---------------------------------------------------------------------------
// Maintenance: empty an index (its three files deleted and created again
// empty, all ten numbers of its header set to 0), and rebuild it by inserting
// main records 1..KanriLong(0) of the counter record in record order. A
// counter that does not fit the main file is refused before anything changes. The
// files are refused (false, nothing changed) while another program holds one
// of them open; this program's own handles of them are closed and reopened.
bool Fnc_ResetSearchIndexDenpyou(int16_t keyKind);
bool Fnc_ResetSearchIndexTokuisaki(int16_t keyKind);
bool Fnc_ResetSearchIndexSyouhin(int16_t keyKind);
bool Fnc_RebuildSearchIndexDenpyou(int16_t keyKind, const DHeadEntrySource& entryOf);
bool Fnc_RebuildSearchIndexTokuisaki(int16_t keyKind, const TokuiEntrySource& entryOf);
bool Fnc_RebuildSearchIndexSyouhin(int16_t keyKind, const GoodsEntrySource& entryOf);
// The rebuild from the stored main records: record r read through the second
// handle set and its entry built as the writers build it (common/entries;
// slips under the program's DenpyouNoKind and the date basis of record 37).
bool Fnc_RebuildSearchIndexDenpyou(int16_t keyKind);
bool Fnc_RebuildSearchIndexTokuisaki(int16_t keyKind);
bool Fnc_RebuildSearchIndexSyouhin(int16_t keyKind);

// The invariant checker: reads the whole index (header, blocks, table, mirror)
// and lists what breaks its rules, walking only what the files hold. False
// only when a read failed.
bool Fnc_CheckSearchIndexDenpyou(int16_t keyKind, keyindex::IndexReport& report, int16_t secondSet);
bool Fnc_CheckSearchIndexTokuisaki(int16_t keyKind, keyindex::IndexReport& report, int16_t secondSet);
bool Fnc_CheckSearchIndexSyouhin(int16_t keyKind, keyindex::IndexReport& report, int16_t secondSet);

// ---------------------------------------------------------------------------
// Primitives. `secondSet` non-zero selects the second handle set and the
// second management-ledger handle, zero the first set; the writers pass it
// set. The shifts, the removal and the block-record shift always use the
// second set. Keys are search keys: the stored key cut at its first NUL and
// trimmed; for DHEADS5 its three parts joined by single spaces.

// The block that receives a new key: the last block whose lower bound is not
// above the key (block 1 when the key is below every block). Block number 0,
// and `block` prepared as the first block (slots 101, both bounds the key),
// when the index has no block.
bool Fnc_SearchInsertBlockDenpyou(int16_t keyKind, const std::string& key, int32_t& blockNo,
                                  Typ_SearchBlock& block, int16_t secondSet);
bool Fnc_SearchInsertBlockTokuisaki(int16_t keyKind, const std::string& key, int32_t& blockNo,
                                    Typ_SearchBlock& block, int16_t secondSet);
bool Fnc_SearchInsertBlockSyouhin(int16_t keyKind, const std::string& key, int32_t& blockNo,
                                  Typ_SearchBlock& block, int16_t secondSet);

// The slot of block `blockNo` at which a new entry with `key` goes: after
// every entry not above it; in a full block whose last entry equals the key,
// the last slot. A blank block record gives slot 0. `unused` is not read.
bool Fnc_SearchEntryPosDenpyou(int16_t keyKind, int32_t blockNo, const std::string& key, int32_t& slot,
                               int16_t unused, int16_t secondSet);
bool Fnc_SearchEntryPosTokuisaki(int16_t keyKind, int32_t blockNo, const std::string& key, int32_t& slot,
                                 int16_t unused, int16_t secondSet);
bool Fnc_SearchEntryPosSyouhin(int16_t keyKind, int32_t blockNo, const std::string& key, int32_t& slot,
                               int16_t unused, int16_t secondSet);

// Frees slot `slot` of block `blockNo`: the entries slot..LastSlot (past-last;
// the block must have fewer than 200 entries) or slot..LastSlot-1 (over-last;
// the entry at LastSlot is overwritten) move one slot up, and every mirror
// value in slot..LastSlot grows by one. The block record is not written.
bool Fnc_ShiftEntriesPastLastDenpyou(int16_t keyKind, int32_t blockNo, int32_t slot);
bool Fnc_ShiftEntriesPastLastTokuisaki(int16_t keyKind, int32_t blockNo, int32_t slot);
bool Fnc_ShiftEntriesPastLastSyouhin(int16_t keyKind, int32_t blockNo, int32_t slot);
bool Fnc_ShiftEntriesOverLastDenpyou(int16_t keyKind, int32_t blockNo, int32_t slot);
bool Fnc_ShiftEntriesOverLastTokuisaki(int16_t keyKind, int32_t blockNo, int32_t slot);
bool Fnc_ShiftEntriesOverLastSyouhin(int16_t keyKind, int32_t blockNo, int32_t slot);

// The block-record position at which a new block whose lower bound is `key`
// belongs by its bounds.
bool Fnc_SearchBlockNoDenpyou(int16_t keyKind, const std::string& key, int32_t& blockPos, int16_t secondSet);
bool Fnc_SearchBlockNoTokuisaki(int16_t keyKind, const std::string& key, int32_t& blockPos, int16_t secondSet);
bool Fnc_SearchBlockNoSyouhin(int16_t keyKind, const std::string& key, int32_t& blockPos, int16_t secondSet);

// Moves the block records blockPos..RegionCount one record up, freeing
// blockPos. The header is read through the second management-ledger handle.
bool Fnc_ShiftBlockRecordsDenpyou(int16_t keyKind, int32_t blockPos);
bool Fnc_ShiftBlockRecordsTokuisaki(int16_t keyKind, int32_t blockPos);
bool Fnc_ShiftBlockRecordsSyouhin(int16_t keyKind, int32_t blockPos);

// The block whose FirstSlot..LastSlot holds `slot`; `blockNo` keeps its value
// when no block holds it. Slot 0 is a failure.
bool Fnc_SearchBlockOfPosDenpyou(int16_t keyKind, int32_t slot, int32_t& blockNo, int16_t secondSet);
bool Fnc_SearchBlockOfPosTokuisaki(int16_t keyKind, int32_t slot, int32_t& blockNo, int16_t secondSet);
bool Fnc_SearchBlockOfPosSyouhin(int16_t keyKind, int32_t slot, int32_t& blockNo, int16_t secondSet);

// Removes the entry at `slot` of block `blockNo` (slot before block): later
// entries move one slot down, the freed last slot is blanked, mirror values
// follow (the removed record's becomes 0); a block left empty loses its block
// record and BlockCount drops by one (RegionCount stays). The slot must lie
// inside the block and the block inside BlockCount.
bool Fnc_DeleteSearchEntryDenpyou(int16_t keyKind, int32_t slot, int32_t blockNo);
bool Fnc_DeleteSearchEntryTokuisaki(int16_t keyKind, int32_t slot, int32_t blockNo);
bool Fnc_DeleteSearchEntrySyouhin(int16_t keyKind, int32_t slot, int32_t blockNo);
