// The files of one index while one update (or one primitive called alone)
// runs on them through the writer's second handle set.
//
// The writer holds its ledger's counter record locked for the whole update,
// so nothing but this update changes the index meanwhile. A session therefore
// reads the index header, the counter record and each block record once,
// keeps the length of each file itself (updated by its own writes), and asks
// once per file and update whether another handle holds a lock in the file
// (which then fails the access with 70, under the caller's retry budget).
// Where the files lie on a local file system, the table, the mirror and the
// block file are reached through shared mappings kept from one update to the
// next; elsewhere (and under a test's file layer) through the handles. Both
// ways write the same bytes.
//
// A build in memory (MemoryBuild) keeps one session per index of a ledger
// from its first update to its last: the files' bytes in memory, the header
// and the counter as read at its start. The same insertion code runs on
// them; the files and headers are written once at the end.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/data/retry.hpp"
#include "common/records/kanri.hpp"
#include "common/records/search_entry.hpp"

namespace files {
class MappedFile;
class MemoryFile;
}

namespace keyindex::engine {

struct Index;
struct Ledger;

// Test switch: the reference path (the mirror walk over every record and the
// moves in chunks of 100, 10 and 1 through byte-addressed handles, each access
// checked and each length asked of the system). The programs never set it.
void SetReferencePath(bool on);
bool ReferencePath();

// What a writer's transaction knows of its ledger while it calls the
// engine: the counter as stored (read and written through the handle that
// holds the counter record's lock, so nobody else changes it meanwhile) and
// a number of records its main file holds at least (seen by the transaction;
// the file only grows). While one stands, an index update of that ledger
// takes the counter from it instead of reading the record and the main
// file's length again, when the counter fits that many records
// (dataio::CounterFitsFile): then it fits the file as it is too, and the
// update reads what it would have read. Not under the reference path.
class KnownCounter {
 public:
  KnownCounter(int32_t counterRecord, int32_t counter, int32_t mainRecordsAtLeast);
  ~KnownCounter();
  KnownCounter(const KnownCounter&) = delete;
  KnownCounter& operator=(const KnownCounter&) = delete;

  // The counter of `counterRecord`, when one is known and fits.
  static bool Get(int32_t counterRecord, int32_t& counter);

 private:
  int32_t record_;
  int32_t counter_;
  int32_t records_;
  const KnownCounter* previous_;
};

// One file of the index, through the second-set handle of its slot.
class IndexFile {
 public:
  IndexFile(int slot, int recordLength);
  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  // Whole records the file holds.
  bool Records(int32_t& records, dataio::Retry& retry);
  // Bytes past the end read as 0. Writes past the end extend the file.
  bool Read(uint64_t offset, void* buffer, std::size_t len, dataio::Retry& retry);
  bool Write(uint64_t offset, const void* data, std::size_t len, dataio::Retry& retry);
  // Blank records from the end of the file up to record `recordNo` - 1.
  bool Pad(int32_t recordNo, dataio::Retry& retry);
  int RecordLength() const { return len_; }
  int Slot() const { return slot_; }
  // Whether the file's bytes are reached in place (a mapping, or the bytes
  // held in memory), so that a small read or write costs no system call.
  bool InPlace() const { return map_ != nullptr || memory_ != nullptr; }
  // The bytes [offset, offset + len) where they lie (mapping or memory) when
  // all of them lie inside the file, for a change made there; else nullptr.
  char* MappedRange(uint64_t offset, std::size_t len, dataio::Retry& retry);
  // The same for reading only.
  const char* BytesAt(uint64_t offset, std::size_t len, dataio::Retry& retry);

  // From now on the file's bytes are held in memory: read once through the
  // handle, without a lock check, as only the holder of the file's claim
  // may. Reads and writes then reach them alone, and no length is asked.
  bool HoldInMemory(dataio::Retry& retry);
  // Writes the held bytes to the file in one write when any was written.
  bool WriteBack(dataio::Retry& retry);

 private:
  bool Ready(dataio::Retry& retry) { return ready_ || Prepare(retry); }
  bool Prepare(dataio::Retry& retry);

  int slot_;
  int len_;
  bool ready_ = false;
  int16_t fileNo_ = 0;
  uint64_t size_ = 0;
  files::MappedFile* map_ = nullptr;
  std::unique_ptr<files::MemoryFile> memory_;
  bool written_ = false;
};

class Session {
 public:
  // Opens a session for `ix` unless one is open already (an update's
  // primitives share the update's session); none under the reference path.
  explicit Session(const Index& ix);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The session open for `ix`, or nullptr.
  static Session* For(const Index& ix);
  // The file of the open session at second-set slot `slot`, or nullptr.
  static IndexFile* FileOf(int slot);

  IndexFile table;
  IndexFile mirror;
  IndexFile blocks;
  std::optional<Typ_Kanri> header;
  std::optional<int32_t> counter;
  std::map<int32_t, Typ_SearchBlock> blockRecords;
  // A session of a build in memory: header writes stay in `header` until
  // the build writes it.
  bool inMemory = false;

 private:
  friend class MemoryBuild;
  struct Kept {};
  // A session that no update opens or closes (a build's).
  Session(const Index& ix, Kept);

  bool owner_ = false;
};

// The build behind keyindex::LedgerBuild (its contract is there): one kept
// session per index of the ledger, found by Session::For while it stands.
class MemoryBuild {
 public:
  explicit MemoryBuild(const Ledger& ledger);
  ~MemoryBuild();
  MemoryBuild(const MemoryBuild&) = delete;
  MemoryBuild& operator=(const MemoryBuild&) = delete;

  // Refused, too, under the reference path.
  bool Begin(dataio::Retry& retry);
  bool WriteOut(dataio::Retry& retry);

  // The build standing for `ix`'s ledger, or nullptr.
  static MemoryBuild* For(const Index& ix);
  Session* SessionOf(int16_t kind) const;
  IndexFile* FileOf(int slot) const;

 private:
  void End();

  const Ledger& ledger_;
  std::vector<std::unique_ptr<Session>> sessions_;
  std::vector<Typ_Kanri> headersAtBegin_;
};

// How a move changes the mirror values that point into slots p..last: an
// insertion moves them one slot up; a removal zeroes the value p and moves
// the values above it one slot down.
enum class MirrorRule { Insert, Remove };

// The mirror values of records `recNos` changed by `rule`, as a walk over
// mirror records 1..`records` in chunks of 1,000, 100, 10 and 1 changes them:
// only records 1..records that lie inside the file, each once; a changed
// record whose chunk reaches past the end of the file extends the file with
// zero records to the end of that chunk, as the walk's write-back of the
// chunk does. The caller names the records of the entries in slots p..last
// (read before the move): under the index's rules these are exactly the
// records whose mirror values lie in p..last.
bool AdjustMirror(const Index& ix, int32_t records, std::vector<int32_t> recNos, MirrorRule rule, int32_t p,
                  int32_t last, dataio::Retry& retry);

}  // namespace keyindex::engine
