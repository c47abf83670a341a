// The writer's transaction of each ledger: the steps every writer of slips,
// customers or products takes, in one place.
//
//   1. open the ledger's second handle set and the second management-ledger
//      handle (slot 100);
//   2. lock the ledger's counter record there (record 4 slips, 2 customers,
//      3 products), waiting a little while another writer holds it
//      (dataio::LockWait::Bounded), and read it afresh under the lock;
//   3. count a new record (or take a stored one and read it for its keys);
//   4. write the main record(s);
//   5. update every key kind with the entries of common/entries;
//   6. unlock and close, on every path.
//
// A transaction object does 1 and 2 when it is made and 6 when it goes out
// of scope (or at Unlock(), for a writer that shows its message after the
// lock is free). Every step returns false once one has failed: the first
// failure ends the transaction, and Failure() tells which step it was.
// Nothing is undone: what was written before the failure stays, and the
// rebuild of an index (Fnc_RebuildSearchIndex*) restores its keys.
//
// A new record becomes part of its ledger only with the save's last write,
// so that a save that fails or is killed part-way never leaves a second,
// half-written copy of what the user then saves again:
// - customers and products: the record goes to the number after the counted
//   ones and the counter is written last (ReserveNewRecord, CommitNewRecord).
//   Their main file may hold one record past the counter, the remains of a
//   new save that stopped, and its search tables some of its entries. No
//   reader shows it (common/search/stored_records.hpp), the rebuild walks
//   only the counted records, and the next new record takes that place over:
//   before it writes anything it clears every entry the stopped save left in
//   each table of the ledger, and where that save's moves left a table
//   damaged beyond its own entries, it builds the table again in place from
//   the counted records (ReserveNewRecord);
// - slips: the header is stored marked deleted and the mark is cleared, one
//   byte, as the last write (SlipTransaction::WriteSlip). Until then no
//   reader shows the slip (common/search/slip_stored.hpp), the rebuild
//   indexes a header left so as deleted, and the next slip save makes such a
//   header, the last counted one, a deleted slip whose entries and
//   billing-day count are as the rebuild makes them, and builds a table that
//   the stopped save's moves left damaged again in place from the headers
//   (SlipTransaction::ClearUnfinished).
//
// A writer adds its own checks and messages around it:
//
//   keyindex::CustomerTransaction tx;
//   if (!tx.Locked()) { MsgBox("登録に失敗しました。"); return false; }
//   int32_t recNo = loadedRecNo;      // 0 for a new customer
//   if (!tx.Write(recNo, customer, customer2)) return false;
//   tx.Unlock();
//
// Second-set slots that are open already (a maintenance run that holds them)
// are used as they are and left open. Single thread; the engine lets the event
// loop run during its moves (keyindex.hpp), and the caller keeps a second
// write from starting meanwhile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/data/record_lock.hpp"
#include "common/data/retry.hpp"
#include "common/entries/entries.hpp"
#include "common/records/customer.hpp"
#include "common/records/kanri.hpp"
#include "common/records/product.hpp"
#include "common/records/search_entry.hpp"
#include "common/records/slip.hpp"
#include "common/search/stored_records.hpp"
#include "keyindex/slip_marks.hpp"

namespace keyindex {

namespace engine {
struct Ledger;
}  // namespace engine

// What a save saw of its ledger's count, for a form that shows the count
// once the save has ended (the customer and product forms), so that the form
// need not read the counter record again: a read that, where another
// workstation holds the record, would wait for it a second time.
struct SavedCount {
  // The save came to its transaction. A save stopped by its own checks
  // before it saw nothing, and the form reads the count as it always does.
  bool reached = false;
  // The count of stored records as the transaction last read or wrote it
  // under its lock; empty where the counter was not read under the lock (the
  // record held elsewhere, or the files did not open): the count shown
  // stays.
  std::optional<int32_t> count;
};

// The step at which a transaction stopped.
enum class TxFailure {
  None,
  Open,   // a file of the second handle set did not open
  Lock,   // another writer holds the counter record
  Read,   // a record could not be read (or lies outside the ledger)
  Counter,  // the counter record does not fit the ledger's file: damaged
  Write,  // a record could not be written
  Index,  // the update of a search index failed
};

class WriterTransaction {
 public:
  virtual ~WriterTransaction();
  WriterTransaction(const WriterTransaction&) = delete;
  WriterTransaction& operator=(const WriterTransaction&) = delete;

  // The handles are open and the counter record is locked: the writer may go
  // on. False after a failed open or lock (Failure() tells which); nothing
  // was written then. A counter read under the lock that does not fit the
  // main file (dataio::CounterFitsFile: below 0, or more than a few records
  // past the file's end) fails the transaction at once with
  // TxFailure::Counter: Locked() stays true until Unlock() or the end of the
  // object, every step refuses, and nothing is written. The rebuild screen
  // sets such a counter to its file's record count before it rebuilds.
  bool Locked() const { return lock_.has_value() && lock_->Held(); }
  TxFailure Failure() const { return failure_; }
  bool Ok() const { return failure_ == TxFailure::None; }

  // The counter record as read under the lock, with the changes made since.
  Typ_Kanri& Counter() { return counter_; }
  // Writes Counter() back through the locked handle.
  bool WriteCounter();

  // Releases the lock now; the handles stay open until the end of the object.
  // Every later step fails.
  void Unlock();

  // After a failed step, while the lock is still held: the counter record is
  // read afresh under the lock (what the failed write left of it) and the
  // transaction goes on, for a writer that clears what its own failed save
  // left before it lets the lock go. The retry budget stays the one spent so
  // far. False, and the transaction failed, when the lock is not held, the
  // read fails or the counter does not fit its file.
  bool Resume();

  // Records the main file holds, as counted under the lock (the file is
  // asked once until this transaction writes it).
  bool MainRecords(int32_t& records) { return Usable() && Records(mainSlot_, records); }

  // The retry budget of the whole transaction.
  dataio::Retry& Retry() { return retry_; }

  // A new record of a ledger that commits by its counter: the number after
  // the counted ones, counted in Counter() but not written. The engine is
  // told of it, so the record's entries can go in before the counter is
  // written. Refused as CountNewRecord. Where the main file holds that
  // record already (a new save that stopped), what that save left in the
  // search tables is cleared first (ClearUnfinished): the tables then hold
  // nothing of the record, and are sound where they were before that save.
  bool ReserveNewRecord(int32_t& recNo);
  // The counter written back: the reserved record is part of the ledger now.
  // The save's last write. A write that failed part way is read back
  // through the locked handle: when the record holds what was to be written,
  // the record is stored and the commit succeeds.
  bool CommitNewRecord();
  // The count of stored records (the counter as read or last written under
  // the lock; a reserved record is not in it until its commit).
  int32_t StoredCount() const { return storedCount_; }
  // StoredCount() for the form that shows the count after the save; also
  // after Unlock().
  SavedCount Seen() const;
  // After a failed step of a customer or product save: whether the ledger
  // needs the rebuild of its search keys to go on. Its counter does not fit
  // the main file; or an index breaks its rules and the main file holds no
  // record past the counter (where it holds one, the next new save takes it
  // over and mends the tables first, ReserveNewRecord). Reads through the
  // second handle set on the transaction's retry budget; false when that
  // read fails too.
  bool NeedsRebuild();
  // The record a new save writes: the number after the counted ones.
  int32_t NewRecordNo() const { return storedCount_ + 1; }
  // Whether `recNo` is the unfinished record past the counter of a ledger
  // that commits by its counter (its main file holds it): a save of it is a
  // new save, which completes it.
  bool Unfinished(int32_t recNo, bool& unfinished);

 protected:
  // `fileSet` starts with the main file, whose records the counter counts.
  // `commitsByCounter`: the ledger's new records are committed by the
  // counter, written last (customers, products), so its main file may hold
  // the one record past the counter that a new save left when it stopped.
  WriterTransaction(int32_t counterRecord, std::span<const int> fileSet, bool commitsByCounter = false);

  // Records the first failure; always false, for `return Fail(...)`.
  bool Fail(TxFailure failure);
  bool Usable() const { return Ok() && Locked(); }
  // Records of the ledger's files through the second handle set, by the
  // first-set slot; writes pad the file first.
  template <typename T>
  bool Read(int firstSetSlot, int32_t recNo, T& record);
  template <typename T>
  bool Store(int firstSetSlot, int32_t recNo, const T& record);
  // Records the file of `firstSetSlot` holds, asked of the system once while
  // this transaction has not written the file since: under the counter lock
  // no other writer changes the ledger's files.
  bool Records(int firstSetSlot, int32_t& records);
  // The file of `firstSetSlot` is written: its length is asked again.
  void Wrote(int firstSetSlot);
  // The number of main records (KanriLong(0) of the counter record).
  int32_t Count() const;
  // A new record: the count raised by one and the counter written back.
  // Refused (TxFailure::Counter, nothing written) when the main file
  // already holds a record at the counted number that is not an unfinished
  // one (see the constructor): the new record would overwrite a stored one.
  bool CountNewRecord(int32_t& recNo);
  // Whether `counter` fits the file of `firstSetSlot` (dataio::CounterFitsFile);
  // a failure is recorded (Read when the length cannot be read).
  bool CounterFits(int firstSetSlot, int32_t counter);
  // Whether record counter + 1 of the file of `firstSetSlot` is free: the
  // file holds no record past `counter`, or, in the main file of a ledger
  // that commits by its counter, only the unfinished one (`unfinished` set).
  bool NextRecordFree(int firstSetSlot, int32_t counter, bool* unfinished = nullptr);
  // Whether the record last counted or reserved held an unfinished save's
  // remains, whose entries were cleared.
  bool Reused() const { return reused_; }
  // Clears what a stopped new save of `recNo` (the record past the counter)
  // left in the ledger's search tables (see ReserveNewRecord). The ledgers
  // that commit by their counter override it.
  virtual bool ClearUnfinished(int32_t recNo);
  // The index checks NeedsRebuild runs; `unfinished` is the record past the
  // counter whose own entries do not count as damage.
  virtual bool IndexesDamaged(int32_t unfinished, bool& damaged);
  // A stored record number: inside 1..Count().
  bool Stored(int32_t recNo);
  // Calls `update` (an index update of this ledger) with what the
  // transaction knows of the counter and the main file handed to the engine
  // (keyindex::engine::KnownCounter), so that it does not read them again.
  template <typename Update>
  bool WithKnownCounter(Update&& update);

 private:
  bool OpenSlot(int slot);
  // Records the file of `firstSetSlot` holds at least, as far as this
  // transaction has seen (files only grow); -1 when it has not looked.
  int32_t KnownRecords(int firstSetSlot) const;
  void Saw(int firstSetSlot, int32_t records);

  std::vector<int> opened_;
  std::vector<std::pair<int, int32_t>> known_;
  std::vector<std::pair<int, int32_t>> lengths_;  // by Records()
  int32_t counterRecord_;
  int32_t storedCount_ = 0;  // KanriLong(0) as last read or written under the lock
  bool counterRead_ = false;  // storedCount_ was read under the lock
  bool reused_ = false;
  bool commitsByCounter_ = false;
  int mainSlot_;
  std::optional<dataio::RecordLock> lock_;
  Typ_Kanri counter_;
  // The stored count, for this program's readers while the lock is held.
  std::optional<StoredCountHeld> published_;
  dataio::Retry retry_;
  TxFailure failure_ = TxFailure::None;
};

// Customers: TOKUI and TOKUI2 at one record number, TOKUIS1-3, counter record 2.
class CustomerTransaction : public WriterTransaction {
 public:
  CustomerTransaction();

  // A new record number: the customer count + 1, written back at once.
  bool NewRecord(int32_t& recNo);
  // Stored customer `recNo` (TOKUI) as it is now, for its old keys; the
  // record must lie inside the count.
  bool ReadStored(int32_t recNo, Typ_Tokui& customer);
  // TOKUI, then TOKUI2, at `recNo`.
  bool WriteRecords(int32_t recNo, const Typ_Tokui& customer, const Typ_Tokui2& customer2);
  // TOKUI alone (a number change leaves TOKUI2 untouched).
  bool WriteTokui(int32_t recNo, const Typ_Tokui& customer);
  // One key kind (0-2): `old` is the entry built from the stored record, or
  // nullptr for a new one.
  bool UpdateKey(int16_t kind, int32_t recNo, const Typ_TokuiSearchEntry* old, const Typ_TokuiSearchEntry& fresh);
  // The entry of a new record into table `kind` alone, its waits drawn from
  // Retry(): for a writer that fills the other tables later.
  bool InsertKey(int16_t kind, int32_t recNo, const Typ_TokuiSearchEntry& fresh);
  // Every key kind in order with the entries of `fresh` (and of `stored`).
  // `stored` nullptr: a new customer, whose entries are inserted (what an
  // unfinished save left of its record was cleared when it was reserved).
  bool UpdateKeys(int32_t recNo, const Typ_Tokui* stored, const Typ_Tokui& fresh);

  // The whole write. `recNo` 0 (or the unfinished record past the counter):
  // a new customer at the record after the counted ones, whose number is
  // handed back: TOKUI, TOKUI2, the three tables, the counter last.
  // Otherwise stored customer `recNo` is rewritten (read first for its old
  // keys; the counter record is written back unchanged).
  bool Write(int32_t& recNo, const Typ_Tokui& customer, const Typ_Tokui2& customer2);

 protected:
  bool ClearUnfinished(int32_t recNo) override;
  bool IndexesDamaged(int32_t unfinished, bool& damaged) override;
};

// Products: GOODS, GOODSS1-4, counter record 3.
class ProductTransaction : public WriterTransaction {
 public:
  ProductTransaction();

  bool NewRecord(int32_t& recNo);
  bool ReadStored(int32_t recNo, Typ_Goods& product);
  bool WriteRecord(int32_t recNo, const Typ_Goods& product);
  bool UpdateKey(int16_t kind, int32_t recNo, const Typ_GoodsSearchEntry* old, const Typ_GoodsSearchEntry& fresh);
  bool InsertKey(int16_t kind, int32_t recNo, const Typ_GoodsSearchEntry& fresh);
  // The slot that product `recNo`'s entry in table `kind` (0-3) holds by its
  // mirror record; 0 when the product has no entry in that table (a record
  // added blank, or a product whose earlier save stopped before the table).
  bool ReadMirror(int16_t kind, int32_t recNo, int32_t& slot);
  // Every key kind in order. For a stored product the entry of `stored` is the
  // old one, except in a table whose mirror holds 0 for it: there the new
  // entry is inserted, so a re-save completes a product an earlier failed
  // save left without its entry. `stored` nullptr: a new product, as for
  // customers.
  bool UpdateKeys(int32_t recNo, const Typ_Goods* stored, const Typ_Goods& fresh);

  // The whole save, as for customers: a new product's record, its four
  // tables, the counter last.
  bool Write(int32_t& recNo, const Typ_Goods& product);

 protected:
  bool ClearUnfinished(int32_t recNo) override;
  bool IndexesDamaged(int32_t unfinished, bool& damaged) override;
};

// What the save of a changed slip starts from, read under the lock before its
// first write: the stored header and the slip's five entries as they stand
// at the slots their mirrors give.
struct StoredSlip {
  Typ_DHead head = Fnc_GetBlankDHead();
  std::array<Typ_DHeadSearchEntry, kDenpyouIndexCount> entries = {};
};

// Slips: DHEAD, DMEISAI, DHEADS1-5, SCHECK, counter record 4.
class SlipTransaction : public WriterTransaction {
 public:
  // Reads record 37 for the invoice date basis first (through the first
  // management-ledger handle; unreadable counts as blank), then opens, locks
  // record 4 and reads it. The own-slip-number kind of record 4 becomes the
  // program's DenpyouNoKind, which orders DHEADS1 (a kind outside 0-3 counts
  // as 0).
  SlipTransaction();
  // The same with the date basis read by the caller (entries::ReadSlipKeyRules),
  // for a writer that stops when record 37 cannot be read.
  explicit SlipTransaction(const entries::SlipKeyRules& rules);

  // The key rules of this save: the numbering kind read under the lock and
  // the date basis of record 37.
  const entries::SlipKeyRules& Rules() const { return rules_; }

  // The line counter (DMeisaiCount) is held to DMEISAI as the slip counter is
  // to DHEAD: a transaction whose line counter does not fit fails at once
  // (TxFailure::Counter), and a new line record is refused when DMEISAI
  // already holds a record at its number.
  //
  // A new slip: DHeadCount + 1 is its record number and DenpyouCount + 1;
  // record 4 is written back at once with whatever else the caller changed in
  // Counter() before (the own-number counter).
  bool NewRecord(int32_t& recNo);
  // Stored slip `recNo` (DHEAD) as it is now; inside DHeadCount.
  bool ReadStored(int32_t recNo, Typ_DHead& head);
  // Stored slip `recNo` with its five entries, each found through its mirror
  // and checked (Fnc_ReadMirrorEntryDenpyou). Mismatch: an entry is not where
  // its mirror says, and the search keys need the rebuild; the transaction
  // goes on (nothing was written) and the caller decides. Failed: a read
  // failed, the transaction has failed.
  MirrorEntry ReadStoredSlip(int32_t recNo, StoredSlip& stored);
  // A deleted slip: its stored header and every line it holds are marked
  // deleted and written back. `stored` receives the header as read, with the
  // mark set.
  bool MarkStoredDeleted(int32_t recNo, Typ_DHead& stored);
  // The line records of `stored` (lines 1-9) that `kept` does not hold among
  // its first `lineCount` lines are marked deleted: a changed slip's lines
  // that drop out. They are never used again.
  bool MarkDroppedLines(const Typ_DHead& stored, const Typ_DHead& kept, std::size_t lineCount);
  // Adds `delta` (1 or -1) to the billing-day count of `seikyuDate` in SCHECK
  // (record entries::BillingDayRecord). A text that is no date, or a day
  // outside 2000-01-01 to 2101-04-20, counts nowhere; a day past the end of
  // the file extends it with zero counts first. A count never goes below 0.
  bool CountBillingDay(const FixedText<8>& seikyuDate, int32_t delta);
  // Lines 1..n (n = lines.size(), at most 9): each without a record in the
  // header gets the next DMeisaiCount (record 4 written back at once), then
  // is written live with GyouNo i + 1; the header's line references from n
  // on become 0.
  bool WriteLines(Typ_DHead& head, std::vector<Typ_DMeisai>& lines);
  // The header at `recNo`, DenpyouKind 0.
  bool WriteHeader(int32_t recNo, Typ_DHead& head);
  // The DeleteMark of stored header `recNo` cleared, alone: the last write of
  // a new slip.
  bool MarkLive(int32_t recNo);
  // What a new save that stopped before its last write left, cleared: the
  // last counted header (DHeadCount), when it holds no stored slip
  // (common/search/slip_stored.hpp) and its five entries are not those of a
  // deleted slip, becomes a deleted slip as the rebuild would index it. In
  // this order: the header marked deleted (written only when it is not yet),
  // the billing-day count of its day counted again from the headers
  // 1..DHeadCount, then in each table the block its entry goes into mended
  // where an insertion stopped in the middle of its move (MendBlock) and the
  // entry put right (rewritten where its mirror finds it, inserted where
  // not; on Retry(), whose LastError() then tells a refused read or write
  // from a table that refuses). A deleted last slip whose entries say so
  // only has its blocks looked at. A clear stopped part-way leaves the same
  // kind of state and is done again by the next one. A clear that wrote
  // anything ends with the tables it touched (all five, unless the slip was
  // deleted already) checked whole, and each that still breaks its rules
  // (a stop inside another move: a block split, a new block) built again in
  // place from the headers 1..DHeadCount as the rebuild of the slip keys
  // builds it (TableSound). Only a table still damaged after that, or a
  // build that stops, fails the save (TxFailure::Index) rather than write
  // on it. True when nothing was left or it is cleared; `cleared` tells
  // which.
  bool ClearUnfinished(bool* cleared = nullptr);
  bool UpdateKey(int16_t kind, int32_t recNo, const Typ_DHeadSearchEntry* old, const Typ_DHeadSearchEntry& fresh);
  bool UpdateKeys(int32_t recNo, const Typ_DHead* stored, const Typ_DHead& fresh);

  // The writes of a save, after the writer's checks, ClearUnfinished first.
  // `stored` nullptr: a new
  // slip (NewRecord; its number handed back in `recNo`), whose header is
  // written marked deleted and made live by its last write. Otherwise stored
  // slip `recNo` as ReadStoredSlip read it: the line records that the new
  // lines do not reuse are marked deleted and its stored billing day counted
  // down; its header stays live throughout. Then the lines, the header (live),
  // the new billing day and the five tables, each updated from the stored
  // entry. The own slip number is the caller's: `head` holds it.
  bool WriteSlip(int32_t& recNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines, const StoredSlip* stored);
  // The whole save of a slip that needs no check: `recNo` 0 a new slip, else
  // stored slip `recNo`, read with ReadStoredSlip (a mismatch fails it).
  bool Write(int32_t& recNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines);

 private:
  // Table `kind` after an insertion of the entry of unfinished slip `last`
  // (header `left`) that may have stopped part-way: when the block that entry
  // goes into breaks its rules (BlockSound), the block is made anew from the
  // headers of the records whose entries or mirrors lie in it and in the slot
  // after it: entries in key order, mirrors, blank slots after them, the
  // block record last. `mended` whenever the block broke its rules: a block
  // that is not what a stopped insertion into a block with room leaves is
  // left as it is, for the build of the table (TableSound), which the
  // caller runs after every mend. False only when a read or write fails.
  bool MendBlock(int16_t kind, const Typ_DHead& left, int32_t last, int32_t lineRecords, bool& mended);
  // Whether the block record `block` of table `kind` and its slots agree:
  // a block with room, each slot holding an entry of a counted record whose
  // mirror names that slot, in key order, inside the block's bounds, and the
  // slot after it holding no entry its record's mirror names.
  bool BlockSound(int16_t kind, const Typ_SearchBlock& block, int32_t last, bool& sound);
  // The entry of stored header `recNo` in table `kind` as the rebuild of the
  // slip keys makes it: a header it refuses (entries::SlipHeaderRefused,
  // with DMEISAI holding `lineRecords`) counts as deleted.
  bool IndexedEntry(int16_t kind, int32_t recNo, int32_t lineRecords, Typ_DHeadSearchEntry& entry);
  // Table `kind` passes the invariant checker (Fnc_CheckSearchIndex), or is
  // built again in place from the headers 1..DHeadCount (IndexedEntry, in
  // record order, as the rebuild enters them) and then passes it.
  // TxFailure::Index when the build stops or the table still breaks its
  // rules; Retry().LastError() tells a refused read or write.
  bool TableSound(int16_t kind, int32_t lineRecords);

  entries::SlipKeyRules rules_;
};

}  // namespace keyindex
