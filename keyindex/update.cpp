// The update of one index for one main record, and the rebuild of an index.
//
// Insertion (a new key K of entry E, record R):
// - empty index: the first block at slot 101;
// - the chosen block b is the last one: below 100 entries a plain insertion;
//   else a new last block in a fresh region takes E, or the block's last
//   entry when E sorts before it;
// - b is an inner block: below 200 entries a plain insertion; full, an
//   earlier block that ends in K and has room takes E; otherwise b is split:
//   the greater of E and b's last entry goes to the front of block b + 1, or,
//   when that block is full too, into a new block placed right after b.
// Wherever an entry changes blocks it is first written at its new place and
// registered there, then dropped from the old one, so that a failure part way
// leaves it in two places rather than in none. An entry that changes blocks
// is checked first (its record counted by the ledger, its mirror naming its
// slot): its record number decides which mirror record is written.
#include <filesystem>

#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/session.hpp"
#include "platform/files/file_handle.hpp"

namespace keyindex::engine {
namespace {

using dataio::Retry;

// Refuses an update started from the event loop while another one runs.
class UpdateGuard {
 public:
  UpdateGuard() : entered_(!running_) { running_ = true; }
  ~UpdateGuard() {
    if (entered_) running_ = false;
  }
  bool Entered() const { return entered_; }

 private:
  static inline bool running_ = false;
  bool entered_;
};

class Inserter {
 public:
  // `records`: the ledger's record count, which bounds every record number.
  Inserter(const Index& ix, int32_t records, Retry& retry) : ix_(ix), records_(records), retry_(retry) {}

  bool Insert(const RawEntry& e) {
    const std::string key = ix_.KeyText(e);
    Typ_Kanri header;
    if (!ReadSoundHeader(ix_, true, header, retry_)) return false;
    int32_t b = 0;
    Typ_SearchBlock block;
    if (!SearchInsertBlock(ix_, key, b, block, true)) return false;

    if (b == 0) {
      if (BlockCountOf(header) != 0) return false;
      // The first block; RegionCount starts again at 1.
      Typ_SearchBlock first;
      first.FirstSlot = first.LastSlot = kFirstUsableSlot;
      ix_.SetLow(first, e);
      ix_.SetHigh(first, e);
      header.KanriLong[0] = 1;
      header.KanriLong[1] = 1;
      return WriteBlock(ix_, 1, first, retry_) && WriteEntry(ix_, kFirstUsableSlot, e, retry_) &&
             WriteMirror(ix_, ix_.RecNo(e), kFirstUsableSlot, retry_) && WriteHeader(ix_, header, retry_);
    }

    const int32_t blocks = BlockCountOf(header);
    if (b > blocks || !ReadBlock(ix_, true, b, block, retry_) || !RealBlock(block)) return false;
    const int32_t n = EntryCount(block);
    if (b == blocks) {
      if (n < kLastBlockFill) return PlainInsert(b, e);
      return NewLastBlock(header, b, block, e);
    }
    if (n < kBlockCapacity) return PlainInsert(b, e);

    // Full inner block: an earlier block of the run of blocks that end in
    // the key may have room. The entries at their last slots decide, not
    // their upper bounds, which removals may have left above the last entry.
    for (int32_t j = b; j >= 1; --j) {
      Typ_SearchBlock earlier;
      RawEntry last;
      int cmp;
      if (!ReadBlock(ix_, true, j, earlier, retry_) || !RealBlock(earlier) ||
          !ReadEntry(ix_, true, earlier.LastSlot, last, retry_) || !CompareEntries(e, last, cmp)) {
        return false;
      }
      if (cmp != 0) break;
      if (EntryCount(earlier) < kBlockCapacity) return PlainInsert(j, e);
    }
    return Split(header, b, e);
  }

 private:
  bool RealBlock(const Typ_SearchBlock& block) const {
    const int64_t n = EntryCount(block);
    return block.FirstSlot >= kFirstUsableSlot && n >= 1 && n <= kBlockCapacity && InTable(ix_, true, block);
  }

  // Whether the entry at `slot` may move to another block: its record is one
  // the ledger counts and that record's mirror holds the slot. A damaged
  // record number would otherwise have its mirror written, the mirror file
  // padded up to it.
  bool Movable(const RawEntry& entry, int32_t slot) {
    const int32_t recNo = ix_.RecNo(entry);
    int32_t mirror = 0;
    return recNo >= 1 && recNo <= records_ && ReadMirror(ix_, true, recNo, mirror, retry_) && mirror == slot;
  }

  // Hands out the region after the last one (RegionCount + 1) in `header`
  // and gives its first slot. Refused when that region would lie more than
  // one region past the end of the table.
  bool NewRegion(Typ_Kanri& header, int32_t& firstSlot) {
    int32_t tableRecords = 0;
    if (!FileRecords(ix_.TableSlot(true), tableRecords)) return false;
    const int64_t region = int64_t{RegionCountOf(header)} + 1;
    if (region < 1 || region > TableRegions(tableRecords) + 1) return false;
    header.KanriLong[1] = static_cast<int32_t>(region);
    firstSlot = static_cast<int32_t>(RegionFirstSlot(region));
    return true;
  }

  // Compares the keys of two entries in the index's mode (< 0: a first).
  bool CompareEntries(const RawEntry& a, const RawEntry& b, int& cmp) {
    return ix_.CompareToEntry(ix_.KeyText(a), b, cmp);
  }

  // Entry e into block b, which has room, at the slot its key asks for.
  bool PlainInsert(int32_t b, const RawEntry& e) {
    int32_t p = 0;
    if (!SearchEntryPos(ix_, b, ix_.KeyText(e), p, true)) return false;
    Typ_SearchBlock block;
    if (!ReadBlock(ix_, true, b, block, retry_) || !RealBlock(block) || EntryCount(block) >= kBlockCapacity ||
        p < block.FirstSlot || p > block.LastSlot + 1) {
      return false;
    }
    if (!ShiftEntries(ix_, b, p, true)) return false;
    if (!WriteEntry(ix_, p, e, retry_) || !WriteMirror(ix_, ix_.RecNo(e), p, retry_)) return false;
    if (!ReadBlock(ix_, true, b, block, retry_)) return false;
    if (p == block.FirstSlot) ix_.SetLow(block, e);
    if (p > block.LastSlot) ix_.SetHigh(block, e);
    ++block.LastSlot;
    return WriteBlock(ix_, b, block, retry_);
  }

  // Entry e into the full block b at the slot its key asks for, the entry at
  // b's last slot giving way (it has been copied elsewhere, or is e's twin).
  bool InsertOverLast(int32_t b, const RawEntry& e) {
    int32_t p = 0;
    if (!SearchEntryPos(ix_, b, ix_.KeyText(e), p, true)) return false;
    Typ_SearchBlock block;
    if (!ReadBlock(ix_, true, b, block, retry_) || !RealBlock(block) || p < block.FirstSlot ||
        p > block.LastSlot) {
      return false;
    }
    if (!ShiftEntries(ix_, b, p, false)) return false;
    if (!WriteEntry(ix_, p, e, retry_) || !WriteMirror(ix_, ix_.RecNo(e), p, retry_)) return false;
    RawEntry last;
    if (!ReadBlock(ix_, true, b, block, retry_) || !ReadEntry(ix_, true, block.LastSlot, last, retry_)) return false;
    if (p == block.FirstSlot) ix_.SetLow(block, e);
    ix_.SetHigh(block, last);
    return WriteBlock(ix_, b, block, retry_);
  }

  // The last block b holds 100 entries or more: a new last block in a fresh
  // region takes e, or b's last entry when e sorts before it. The entry at
  // b's last slot decides, not b's upper bound, which may be stale.
  bool NewLastBlock(Typ_Kanri header, int32_t b, Typ_SearchBlock block, const RawEntry& e) {
    RawEntry last;
    int cmp;
    if (!ReadEntry(ix_, true, block.LastSlot, last, retry_) || !CompareEntries(e, last, cmp)) return false;
    if (cmp < 0 && !Movable(last, block.LastSlot)) return false;
    const int32_t position = BlockCountOf(header) + 1;
    header.KanriLong[0] = position;
    int32_t s = 0;
    if (!NewRegion(header, s)) return false;
    const RawEntry& moving = cmp >= 0 ? e : last;
    Typ_SearchBlock added;
    added.FirstSlot = added.LastSlot = s;
    ix_.SetLow(added, moving);
    ix_.SetHigh(added, moving);
    if (!WriteEntry(ix_, s, moving, retry_) || !WriteMirror(ix_, ix_.RecNo(moving), s, retry_) ||
        !WriteBlock(ix_, position, added, retry_) || !WriteHeader(ix_, header, retry_)) {
      return false;
    }
    if (cmp >= 0) return true;
    // b's last entry now lives in the new block: drop it from b (the block
    // record first, so that a reader never finds the blanked slot inside
    // the block), then put e in.
    RawEntry before;
    const int32_t dropped = block.LastSlot;
    if (!ReadEntry(ix_, true, dropped - 1, before, retry_)) return false;
    --block.LastSlot;
    ix_.SetHigh(block, before);
    return WriteBlock(ix_, b, block, retry_) && WriteEntry(ix_, dropped, RawEntry{}, retry_) && PlainInsert(b, e);
  }

  // Split of the full inner block b for entry e.
  bool Split(Typ_Kanri header, int32_t b, const RawEntry& e) {
    Typ_SearchBlock block, next;
    RawEntry last;
    int cmp;
    if (!ReadBlock(ix_, true, b, block, retry_) || !ReadBlock(ix_, true, b + 1, next, retry_) ||
        !ReadEntry(ix_, true, block.LastSlot, last, retry_) || !CompareEntries(last, e, cmp)) {
      return false;
    }
    // A blank record inside BlockCount: the index disagrees with its header.
    if (!RealBlock(next)) return false;
    // b's last entry moves to the next block or is written back in b.
    if (!Movable(last, block.LastSlot)) return false;

    if (EntryCount(next) < kBlockCapacity) {
      // The greater of b's last entry and e goes to the front of block b + 1.
      const bool eMoves = cmp <= 0;
      const RawEntry& moving = eMoves ? e : last;
      int32_t p2 = 0;
      if (!SearchEntryPos(ix_, b + 1, ix_.KeyText(moving), p2, true)) return false;
      if (!ReadBlock(ix_, true, b + 1, next, retry_) || p2 < next.FirstSlot || p2 > next.LastSlot + 1 ||
          !ShiftEntries(ix_, b + 1, p2, true) || !WriteEntry(ix_, p2, moving, retry_) ||
          !WriteMirror(ix_, ix_.RecNo(moving), p2, retry_) || !ReadBlock(ix_, true, b + 1, next, retry_)) {
        return false;
      }
      ix_.SetLow(next, moving);
      ++next.LastSlot;
      if (!WriteBlock(ix_, b + 1, next, retry_)) return false;
      return eMoves || InsertOverLast(b, e);
    }

    // Block b + 1 is full too: a new block in a fresh region, placed right
    // after b, takes the greater of the two; the smaller stays in b.
    const RawEntry& leaving = cmp < 0 ? e : last;
    const RawEntry& staying = cmp < 0 ? last : e;
    header.KanriLong[0] = BlockCountOf(header) + 1;
    int32_t s = 0;
    if (!NewRegion(header, s)) return false;
    Typ_SearchBlock added;
    added.FirstSlot = added.LastSlot = s;
    ix_.SetLow(added, leaving);
    ix_.SetHigh(added, leaving);
    if (!WriteHeader(ix_, header, retry_) || !WriteEntry(ix_, s, leaving, retry_) ||
        !WriteMirror(ix_, ix_.RecNo(leaving), s, retry_) || !ShiftBlockRecords(ix_, b + 1) ||
        !WriteBlock(ix_, b + 1, added, retry_)) {
      return false;
    }
    return InsertOverLast(b, staying);
  }

  const Index& ix_;
  const int32_t records_;
  Retry& retry_;
};

// The mirror slot of record `recNo` and the entry stored there, checked to
// be that record's entry.
bool OwnSlot(const Index& ix, int32_t recNo, int32_t& slot, RawEntry& stored, Retry& retry) {
  return ReadMirror(ix, true, recNo, slot, retry) && slot >= kFirstUsableSlot &&
         ReadEntry(ix, true, slot, stored, retry) && ix.RecNo(stored) == recNo;
}

}  // namespace

MirrorEntry ReadOwnEntry(const Index& ix, bool second, int32_t recNo, int32_t& slot, RawEntry& entry,
                         Retry& retry) {
  if (!ix.Valid() || recNo < 1 || !ReadMirror(ix, second, recNo, slot, retry)) return MirrorEntry::Failed;
  if (slot < kFirstUsableSlot) return MirrorEntry::Mismatch;
  if (!ReadEntry(ix, second, slot, entry, retry)) return MirrorEntry::Failed;
  if (ix.RecNo(entry) != recNo) return MirrorEntry::Mismatch;
  // The block search orders the entry by its key: a key the index cannot
  // compare is damage, not a failed read.
  if (ix.Mode() == KeyCompareMode::Numeric) {
    Currency number;
    if (!ReadsAsNumber(ix.KeyText(entry), number)) return MirrorEntry::Mismatch;
  }
  int32_t block = 0;
  if (!SearchBlockOfPos(ix, slot, block, second)) return MirrorEntry::Failed;
  return block >= 1 ? MirrorEntry::Found : MirrorEntry::Mismatch;
}

bool Update(const Index& ix, int32_t recNo, const RawEntry* oldEntry, const RawEntry& newEntry) {
  Retry retry;
  return Update(ix, recNo, oldEntry, newEntry, retry);
}

bool Update(const Index& ix, int32_t recNo, const RawEntry* oldEntry, const RawEntry& newEntry, Retry& retry) {
  if (!ix.Valid() || recNo < 1) return false;
  UpdateGuard guard;
  if (!guard.Entered()) return false;
  Session session(ix);
  RawEntry e = newEntry;
  ix.SetRecNo(e, recNo);

  // The mirror walks cover records 1..KanriLong(0) of the counter record,
  // which the writer has already raised to count this record.
  int32_t records = 0;
  if (!ReadCounter(ix, records, retry) || recNo > records) return false;
  // An entry key that does not read as a number would make every later
  // search of a numeric index fail.
  if (ix.Mode() == KeyCompareMode::Numeric) {
    Currency number;
    if (!ReadsAsNumber(ix.KeyText(e), number)) return false;
  }

  if (oldEntry != nullptr) {
    // The stored entry decides whether the key changed, not the caller's
    // picture of it: an entry rewritten in place under another key would
    // stand out of order.
    int32_t slot = 0;
    RawEntry stored;
    if (!OwnSlot(ix, recNo, slot, stored, retry)) return false;
    if (ix.SameKey(stored, e)) return WriteEntry(ix, slot, e, retry);
    int32_t b = 0;
    Typ_SearchBlock block;
    if (!SearchBlockOfPos(ix, slot, b, true) || b < 1 || !ReadBlock(ix, true, b, block, retry) ||
        slot < block.FirstSlot || slot > block.LastSlot) {
      return false;
    }
    if (!DeleteSearchEntry(ix, slot, b)) return false;
  }
  return Inserter(ix, records, retry).Insert(e);
}

bool Reset(const Index& ix) {
  if (!ix.Valid()) return false;
  // The header is read first: without the writer's management-ledger handle
  // nothing is deleted.
  Retry retry;
  Typ_Kanri header;
  if (!ReadHeader(ix, true, header, retry)) return false;
  const int firstSlots[] = {ix.TableSlot(false), ix.MirrorSlot(false), ix.BlockSlot(false)};
  // This program's own handles of the three files are closed for the
  // deletion and opened again afterwards (creating the files empty).
  std::vector<int> reopen;
  for (int first : firstSlots) {
    for (int slot : {first, first + 100}) {
      if (FileNoTable[static_cast<std::size_t>(slot)] != 0) {
        dataio::CloseSlot(slot);
        reopen.push_back(slot);
      }
    }
  }
  auto reopenAll = [&]() {
    bool ok = true;
    for (int slot : reopen) ok = dataio::OpenSlot(slot) && ok;
    return ok;
  };
  for (int first : firstSlots) {
    const std::string& path = DataFilePath[static_cast<std::size_t>(first)];
    if (path.empty() || files::IsFileInUse(path, false)) {
      reopenAll();
      return false;
    }
  }
  bool deleted = true;
  for (int first : firstSlots) {
    const std::string& path = DataFilePath[static_cast<std::size_t>(first)];
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) continue;
    int16_t err = 0;
    if (!files::DeleteFile(path, err)) deleted = false;
  }
  if (!reopenAll() || !deleted) return false;
  for (auto& value : header.KanriLong) value = 0;
  return WriteHeader(ix, header, retry);
}

bool Rebuild(const Index& ix, const std::function<bool(int32_t recNo, RawEntry& entry)>& entryOf) {
  // A counter that does not fit the main file is refused before anything
  // is reset: the records it counts were never written.
  Retry retry;
  int32_t records = 0;
  if (!ix.Valid() || !ReadCounter(ix, records, retry) || !Reset(ix)) return false;
  for (int32_t r = 1; r <= records; ++r) {
    RawEntry e;
    if (!entryOf(r, e) || !Update(ix, r, nullptr, e)) return false;
  }
  return true;
}

}  // namespace keyindex::engine
