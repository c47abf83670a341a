// The invariant checker: reads a whole index and lists every place where it
// breaks the rules the readers and writers rely on.
#include <algorithm>
#include <cstring>
#include <vector>

#include "common/data/slot_access.hpp"
#include "keyindex/engine.hpp"

namespace keyindex {

// Walks a whole index and collects each broken rule as a problem with its block, slot and record,
// where 0 mostly stands for a position that does not apply. The header and the file sizes first
// fix the limits of every later loop. The block walk then checks slots, order, bounds and mirrors
// while it notes which slots and records it met. Two closing passes use those notes to find
// records without an entry and entries outside the blocks, so they must run last.
std::string IndexProblem::Describe() const {
  const char* what = "";
  switch (kind) {
    case Kind::HeaderCounts: what = "header counts out of range"; break;
    case Kind::BlocksBeyondFile: what = "BlockCount beyond the block file"; break;
    case Kind::RegionsBeyondTable: what = "RegionCount beyond the table"; break;
    case Kind::CounterBeyondLedger: what = "ledger counter below 0 or beyond the main file"; break;
    case Kind::BlockSlots: what = "block slots out of its region or size"; break;
    case Kind::BlankEntry: what = "slot inside a block without an entry"; break;
    case Kind::BadKey: what = "entry key that does not read as a number"; break;
    case Kind::EntriesUnsorted: what = "entry sorts before the previous one"; break;
    case Kind::BoundsNotCovering: what = "block bounds do not cover its entries"; break;
    case Kind::BlocksUnordered: what = "block holds keys above the next block's"; break;
    case Kind::DuplicateRecord: what = "record has two entries"; break;
    case Kind::MirrorMismatch: what = "mirror does not hold the entry's slot"; break;
    case Kind::StrayMirror: what = "mirror points at no entry of its record"; break;
    case Kind::StrayEntry: what = "entry outside every block"; break;
    case Kind::StaleEntry: what = "entry differs from the one its record gives"; break;
  }
  return std::string(what) + " (block " + std::to_string(block) + ", slot " + std::to_string(slot) +
         ", record " + std::to_string(recNo) + ")";
}

namespace engine {

// False means the check could not be finished (an invalid index, a failed read or a failed
// `expected`), and the report may then be partial. Damage that was found still returns true, so
// callers must look at the report as well.
bool Check(const Index& ix, IndexReport& report, bool second, const EntrySource& expected, dataio::Retry* budget) {
  if (!ix.Valid()) return false;
  using Kind = IndexProblem::Kind;
  report = IndexReport{};
  auto problem = [&](Kind kind, int32_t block, int32_t slot, int32_t recNo) {
    report.problems.push_back(IndexProblem{kind, block, slot, recNo});
  };
  // All reads draw on one retry budget, the caller's when one is given.
  dataio::Retry own;
  dataio::Retry& retry = budget != nullptr ? *budget : own;

  // Every walk below is bounded by what the files hold, never by a header
  // number or a counter alone: a damaged one could name billions of records.
  Typ_Kanri header, counter;
  int32_t tableSlots = 0, blockRecords = 0, mainRecords = 0;
  if (!ReadHeader(ix, second, header, retry) ||
      !dataio::ReadRecord(Index::KanriSlot(second), ix.ledger.counterRecord, counter, retry) ||
      !FileRecords(ix.TableSlot(second), tableSlots) || !FileRecords(ix.BlockSlot(second), blockRecords) ||
      !FileRecords(ix.MainSlot(second), mainRecords)) {
    return false;
  }
  report.blockCount = BlockCountOf(header);
  report.regionCount = RegionCountOf(header);
  if (report.blockCount < 0 || report.regionCount < 0 || report.blockCount > report.regionCount) {
    problem(Kind::HeaderCounts, 0, 0, 0);
  }
  if (report.blockCount > blockRecords) problem(Kind::BlocksBeyondFile, report.blockCount, 0, 0);
  const int64_t tableRegions = TableRegions(tableSlots);
  if (report.regionCount > tableRegions) problem(Kind::RegionsBeyondTable, 0, 0, 0);
  const int32_t counted = counter.KanriLong[0];
  if (!dataio::CounterFitsFile(counted, mainRecords)) problem(Kind::CounterBeyondLedger, 0, 0, counted);
  // A counter that does not fit is reported and then brought into range, so the walk still covers
  // the records that exist: -3 gives 0, and a count beyond the file gives the file's own number.
  report.records = dataio::CounterFitsFile(counted, mainRecords) ? counted : std::clamp(counted, 0, mainRecords);
  const int32_t records = report.records;
  // With a BlockCount of 12 and 10 blocks in the file, 10 are walked.
  const int32_t blocks = std::clamp(report.blockCount, 0, blockRecords);
  const int32_t regions = static_cast<int32_t>(std::clamp<int64_t>(report.regionCount, 0, tableRegions));

  // Record numbers start at 1, so element 0 stays unused here and in the tables below.
  std::vector<int32_t> mirror(static_cast<std::size_t>(records) + 1, 0);
  for (int32_t r = 1; r <= records; ++r) {
    if (!ReadMirror(ix, second, r, mirror[static_cast<std::size_t>(r)], retry)) return false;
  }

  // The slot where each record's entry was first met; 0 means none so far.
  std::vector<int32_t> entrySlot(static_cast<std::size_t>(records) + 1, 0);
  std::vector<bool> regionUsed(static_cast<std::size_t>(regions) + 1);
  std::vector<bool> inBlock(static_cast<std::size_t>(tableSlots) + 1);
  const bool numeric = ix.Mode() == KeyCompareMode::Numeric;
  // Strictly after: equal keys are in order, within a block and across two.
  auto sortsAfter = [&](const std::string& a, const std::string& b) {  // a > b
    int cmp = 0;
    ix.Compare(a, b, cmp, false);
    return cmp > 0;
  };

  std::string previousLast;
  bool havePrevious = false;
  for (int32_t b = 1; b <= blocks; ++b) {
    Typ_SearchBlock block;
    if (!ReadBlock(ix, second, b, block, retry)) return false;
    const int32_t first = block.FirstSlot;
    const int64_t n = EntryCount(block);
    // The region a block starts in, counted from 1: slot 101 gives 1 and slot 301 gives 2. It is
    // computed in 64 bits because a damaged FirstSlot near the int32 limit would overflow.
    const int64_t region = (int64_t{first} + 99) / 200;
    // The tests guard the indexing that follows: `region` is compared with `regions` before it
    // indexes regionUsed, and LastSlot with the table before the slot loop indexes inBlock. A
    // region that an earlier block took is refused too.
    if (first < kFirstUsableSlot || (first - kFirstUsableSlot) % 200 != 0 || region > regions || n < 1 ||
        n > kBlockCapacity || block.LastSlot > tableSlots || regionUsed[static_cast<std::size_t>(region)]) {
      problem(Kind::BlockSlots, b, first, 0);
      // The next block has no sound neighbour to be compared with. The slots of this one stay
      // unmarked in inBlock, so its entries are reported again as stray by the last pass.
      havePrevious = false;
      continue;
    }
    regionUsed[static_cast<std::size_t>(region)] = true;

    std::string firstKey, key, previousKey;
    for (int32_t s = first; s <= block.LastSlot; ++s) {
      inBlock[static_cast<std::size_t>(s)] = true;
      RawEntry entry;
      if (!ReadEntry(ix, second, s, entry, retry)) return false;
      const int32_t recNo = ix.RecNo(entry);
      // Checked before recNo indexes the tables sized by `records`; such a slot is not counted as
      // an entry.
      if (recNo < 1 || recNo > records) {
        problem(Kind::BlankEntry, b, s, recNo);
        continue;
      }
      key = ix.KeyText(entry);
      Currency number;
      if (numeric && !ReadsAsNumber(key, number)) problem(Kind::BadKey, b, s, recNo);
      if (s == first) {
        firstKey = key;
      } else if (sortsAfter(previousKey, key)) {
        problem(Kind::EntriesUnsorted, b, s, recNo);
      }
      previousKey = key;
      int32_t& found = entrySlot[static_cast<std::size_t>(recNo)];
      // The first slot is kept. As the mirror holds a single slot, a record with entries in slots
      // 105 and 130 also gives a mirror mismatch for at least one of them.
      if (found != 0) {
        problem(Kind::DuplicateRecord, b, s, recNo);
      } else {
        found = s;
      }
      if (mirror[static_cast<std::size_t>(recNo)] != s) problem(Kind::MirrorMismatch, b, s, recNo);
      if (expected) {
        RawEntry made;
        if (!expected(recNo, made)) return false;
        // The comparison covers all bytes of the entry, the record number included, so it has to
        // be set in the made entry first.
        ix.SetRecNo(made, recNo);
        if (std::memcmp(made.bytes, entry.bytes, sizeof made.bytes) != 0) problem(Kind::StaleEntry, b, s, recNo);
      }
      ++report.entries;
    }
    // The bounds may be wider than the entries: 100 to 500 covers keys from 120 to 480. After the
    // loop `key` still holds the last entry's key.
    if (sortsAfter(ix.LowText(block), firstKey) || sortsAfter(key, ix.HighText(block))) {
      problem(Kind::BoundsNotCovering, b, first, 0);
    }
    // The previous block's real last key is used, not its upper bound, which may lie higher. Equal
    // keys may continue from one block into the next.
    if (havePrevious && (sortsAfter(previousLast, ix.LowText(block)) || sortsAfter(previousLast, firstKey))) {
      problem(Kind::BlocksUnordered, b, first, 0);
    }
    previousLast = key;
    havePrevious = true;
  }

  for (int32_t r = 1; r <= records; ++r) {
    const int32_t slot = mirror[static_cast<std::size_t>(r)];
    // A record without an entry is only counted, not reported as a problem, unless its mirror
    // still names a slot.
    if (entrySlot[static_cast<std::size_t>(r)] == 0) {
      ++report.unindexed;
      if (slot != 0) problem(Kind::StrayMirror, 0, slot, r);
    }
  }
  // Starts at slot 1, so the slots in front of the first region are covered too; any record number
  // other than 0 counts as an entry here, even one beyond the ledger.
  for (int32_t s = 1; s <= tableSlots; ++s) {
    if (inBlock[static_cast<std::size_t>(s)]) continue;
    RawEntry entry;
    if (!ReadEntry(ix, second, s, entry, retry)) return false;
    if (ix.RecNo(entry) != 0) problem(Kind::StrayEntry, 0, s, ix.RecNo(entry));
  }
  return true;
}

}  // namespace engine
}  // namespace keyindex
