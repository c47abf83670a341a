#include "keyindex/transaction.hpp"

#include <algorithm>
#include <utility>
#include <chrono>
#include <cstring>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "common/data/data_files.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/search/slip_stored.hpp"
#include "keyindex/engine.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/session.hpp"

namespace keyindex {

WriterTransaction::WriterTransaction(int32_t counterRecord, std::span<const int> fileSet, bool commitsByCounter)
    : counterRecord_(counterRecord), commitsByCounter_(commitsByCounter), mainSlot_(fileSet.front()) {
  bool opened = OpenSlot(dataslot::Second(dataslot::kKanri));
  for (int slot : fileSet) opened = opened && OpenSlot(dataslot::Second(slot));
  if (!opened) {
    Fail(TxFailure::Open);
    return;
  }
  lock_.emplace(dataslot::Second(dataslot::kKanri), counterRecord, dataio::LockWait::Bounded);
  if (!lock_->Held()) {
    Fail(TxFailure::Lock);
    return;
  }
  if (!lock_->Read(counter_, retry_)) {
    Fail(TxFailure::Read);
    return;
  }
  storedCount_ = Count();
  counterRead_ = true;
  if (commitsByCounter_) published_.emplace(counterRecord_, storedCount_);
  CounterFits(mainSlot_, Count());
}

WriterTransaction::~WriterTransaction() {
  // The lock goes before the handle that holds it.
  published_.reset();
  lock_.reset();
  for (auto it = opened_.rbegin(); it != opened_.rend(); ++it) dataio::CloseSlot(*it);
}

bool WriterTransaction::OpenSlot(int slot) {
  if (FileNoTable[static_cast<std::size_t>(slot)] != 0) return true;
  if (!dataio::OpenSlot(slot)) return false;
  opened_.push_back(slot);
  return true;
}

bool WriterTransaction::Fail(TxFailure failure) {
  if (failure_ == TxFailure::None) failure_ = failure;
  return false;
}

bool WriterTransaction::WriteCounter() {
  if (!Usable()) return false;
  if (!lock_->Write(counter_, retry_)) return Fail(TxFailure::Write);
  storedCount_ = Count();
  if (published_) published_->Set(storedCount_);
  return true;
}

bool WriterTransaction::CommitNewRecord() {
  if (WriteCounter()) return true;
  if (failure_ != TxFailure::Write || !Locked()) return false;
  // A torn write may have stored the record whole (the part not written held
  // those bytes already): then the new record is stored, and saying it failed
  // would have the user save it a second time.
  Typ_Kanri now;
  dataio::Retry retry;
  if (!lock_->Read(now, retry) || std::memcmp(&now, &counter_, sizeof now) != 0) return false;
  failure_ = TxFailure::None;
  storedCount_ = Count();
  if (published_) published_->Set(storedCount_);
  return true;
}

int32_t WriterTransaction::KnownRecords(int firstSetSlot) const {
  for (const auto& [slot, records] : known_) {
    if (slot == firstSetSlot) return records;
  }
  return -1;
}

bool WriterTransaction::Records(int firstSetSlot, int32_t& records) {
  for (const auto& [slot, count] : lengths_) {
    if (slot == firstSetSlot) {
      records = count;
      return true;
    }
  }
  if (!dataio::RecordCount(dataslot::Second(firstSetSlot), records)) return Fail(TxFailure::Read);
  lengths_.emplace_back(firstSetSlot, records);
  Saw(firstSetSlot, records);
  return true;
}

void WriterTransaction::Wrote(int firstSetSlot) {
  std::erase_if(lengths_, [firstSetSlot](const auto& length) { return length.first == firstSetSlot; });
}

void WriterTransaction::Saw(int firstSetSlot, int32_t records) {
  for (auto& [slot, known] : known_) {
    if (slot == firstSetSlot) {
      known = std::max(known, records);
      return;
    }
  }
  known_.emplace_back(firstSetSlot, records);
}

template <typename Update>
bool WriterTransaction::WithKnownCounter(Update&& update) {
  // A reserved record counts already, though the counter is written last.
  const engine::KnownCounter known(counterRecord_, std::max(storedCount_, Count()), KnownRecords(mainSlot_));
  return update();
}

SavedCount WriterTransaction::Seen() const {
  SavedCount seen;
  seen.reached = true;
  if (counterRead_) seen.count = storedCount_;
  return seen;
}

void WriterTransaction::Unlock() {
  published_.reset();
  if (lock_) lock_->Release();
}

bool WriterTransaction::Resume() {
  if (!Locked()) return Fail(TxFailure::Lock);
  failure_ = TxFailure::None;
  lengths_.clear();
  reused_ = false;
  if (!lock_->Read(counter_, retry_)) return Fail(TxFailure::Read);
  storedCount_ = Count();
  return CounterFits(mainSlot_, Count());
}

template <typename T>
bool WriterTransaction::Read(int firstSetSlot, int32_t recNo, T& record) {
  if (!Usable()) return false;
  return dataio::ReadRecord(dataslot::Second(firstSetSlot), recNo, record, retry_) || Fail(TxFailure::Read);
}

template <typename T>
bool WriterTransaction::Store(int firstSetSlot, int32_t recNo, const T& record) {
  if (!Usable()) return false;
  const int slot = dataslot::Second(firstSetSlot);
  Wrote(firstSetSlot);
  // Blank records go before a record past the end of the file; a length
  // seen before that already reaches the record before it needs none.
  const bool padded = KnownRecords(firstSetSlot) >= recNo - 1 || Fnc_PadRandomFile(static_cast<int16_t>(slot), recNo);
  if (!padded || !dataio::WriteRecord(slot, recNo, record, retry_)) return Fail(TxFailure::Write);
  // The file now reaches the record's used length, which counts as a record
  // when it is at least a tenth of the slot.
  if (sizeof(T) * 10 >= static_cast<std::size_t>(std::max(dataslot::RecordLength(slot), 1))) Saw(firstSetSlot, recNo);
  return true;
}

int32_t WriterTransaction::Count() const { return counter_.KanriLong[0]; }

bool WriterTransaction::CounterFits(int firstSetSlot, int32_t counter) {
  int32_t records = 0;
  if (!Records(firstSetSlot, records)) return false;
  return dataio::CounterFitsFile(counter, records) || Fail(TxFailure::Counter);
}

bool WriterTransaction::NextRecordFree(int firstSetSlot, int32_t counter, bool* unfinished) {
  int32_t records = 0;
  if (!Records(firstSetSlot, records)) return false;
  const bool left = commitsByCounter_ && firstSetSlot == mainSlot_ && int64_t{records} == int64_t{counter} + 1;
  if (unfinished != nullptr) *unfinished = left;
  return records <= counter || left || Fail(TxFailure::Counter);
}

bool WriterTransaction::ReserveNewRecord(int32_t& recNo) {
  if (!Usable() || !NextRecordFree(mainSlot_, Count(), &reused_)) return false;
  if (Count() == std::numeric_limits<int32_t>::max()) return Fail(TxFailure::Counter);
  // Before the counter counts the record: the engine walks the counted ones.
  if (reused_ && !ClearUnfinished(Count() + 1)) return false;
  recNo = Count() + 1;
  counter_.KanriLong[0] = recNo;
  return true;
}

bool WriterTransaction::CountNewRecord(int32_t& recNo) {
  int32_t next = 0;
  if (!ReserveNewRecord(next) || !WriteCounter()) return false;
  recNo = next;
  return true;
}

bool WriterTransaction::Unfinished(int32_t recNo, bool& unfinished) {
  unfinished = false;
  if (!Usable()) return false;
  if (!commitsByCounter_ || int64_t{recNo} != int64_t{storedCount_} + 1) return true;
  int32_t records = 0;
  if (!Records(mainSlot_, records)) return false;
  unfinished = records == recNo;
  return true;
}

bool WriterTransaction::ClearUnfinished(int32_t) { return true; }

bool WriterTransaction::IndexesDamaged(int32_t, bool& damaged) {
  damaged = false;
  return true;
}

bool WriterTransaction::NeedsRebuild() {
  if (failure_ == TxFailure::Counter) return true;
  if (!Locked() || !commitsByCounter_) return false;
  // Where the main file holds the record past the count, the next new save
  // takes it over and mends every table of the ledger first: a retry needs
  // no rebuild.
  int32_t records = 0;
  if (!dataio::RecordCount(dataslot::Second(mainSlot_), records) || int64_t{records} > int64_t{storedCount_}) {
    return false;
  }
  bool damaged = false;
  return IndexesDamaged(storedCount_ + 1, damaged) && damaged;
}

bool WriterTransaction::Stored(int32_t recNo) {
  if (!Usable()) return false;
  return (recNo >= 1 && recNo <= Count()) || Fail(TxFailure::Read);
}

// ---------------------------------------------------------------------------

namespace {

using Kind = IndexProblem::Kind;

// Whether a problem the checker found is one of what a stopped new save of
// `unfinished` left: an entry of that record inside a block (past the count,
// so the checker calls it blank) or outside every block.
bool LeftByUnfinished(const IndexProblem& problem, int32_t unfinished) {
  return (problem.kind == Kind::BlankEntry || problem.kind == Kind::StrayEntry) && problem.recNo == unfinished;
}

bool DamagedBeyond(const IndexReport& report, int32_t unfinished) {
  return std::any_of(report.problems.begin(), report.problems.end(),
                     [unfinished](const IndexProblem& p) { return !LeftByUnfinished(p, unfinished); });
}

// Index `ix` built again in place from the counted records: the header
// emptied (every number 0), each record's entry (`entryOf`, as the rebuild
// makes it) inserted in record order, then the entries that no block holds
// any more blanked. The files stay open and keep their length: readers
// elsewhere meet a table being filled, as during any move, and the counter
// lock keeps writers out. Every read and write draws on `retry`, whose
// LastError() then tells a refused one from a table that refuses. A build
// stopped part-way leaves a table that breaks its rules, built again by the
// next writer that finds it so.
bool BuildInPlace(const engine::Index& ix, const engine::EntrySource& entryOf, dataio::Retry& retry) {
  Typ_Kanri header;
  int32_t records = 0;
  if (!engine::ReadHeader(ix, true, header, retry) || !engine::ReadCounter(ix, records, retry)) return false;
  for (auto& value : header.KanriLong) value = 0;
  if (!engine::WriteHeader(ix, header, retry)) return false;
  for (int32_t r = 1; r <= records; ++r) {
    engine::RawEntry entry;
    if (!entryOf(r, entry) || !engine::Update(ix, r, nullptr, entry, retry)) return false;
  }
  IndexReport report;
  if (!engine::Check(ix, report, true, {}, &retry)) return false;
  for (const IndexProblem& p : report.problems) {
    if (p.kind == Kind::StrayEntry && !engine::WriteEntry(ix, p.slot, engine::RawEntry{}, retry)) return false;
  }
  return true;
}

// What a stopped new save of `unfinished` left in index `ix`, cleared: its
// entries inside blocks removed as a changed key's old entry is, those
// outside every block blanked, one at a time and checked again. Where the
// index breaks its rules otherwise too (that save stopped inside a move of
// other records' entries), it is built again in place.
bool ClearIndex(const engine::Index& ix, int32_t unfinished, const engine::EntrySource& entryOf,
                dataio::Retry& retry) {
  // A record has one entry per table, and a stopped move may leave a second.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    IndexReport report;
    if (!engine::Check(ix, report, true, {}, &retry)) return false;
    if (DamagedBeyond(report, unfinished)) break;
    if (report.problems.empty()) return true;
    const IndexProblem& left = report.problems.front();
    const bool cleared = left.kind == Kind::StrayEntry
                             ? engine::WriteEntry(ix, left.slot, engine::RawEntry{}, retry)
                             : engine::DeleteSearchEntry(ix, left.slot, left.block);
    if (!cleared) return false;
  }
  return BuildInPlace(ix, entryOf, retry);
}

// ClearIndex on every index of a ledger whose records the counter commits,
// each record's entry of index `kind` given by `storedEntries(kind)`.
template <typename Entry>
bool ClearLedger(const engine::Ledger& ledger, int16_t kinds,
                 std::function<bool(int32_t, Entry&)> (*storedEntries)(int16_t), int32_t unfinished,
                 dataio::Retry& retry) {
  for (int16_t kind = 0; kind < kinds; ++kind) {
    const auto stored = storedEntries(kind);
    auto entryOf = [&stored](int32_t r, engine::RawEntry& raw) {
      Entry entry;
      if (!stored(r, entry)) return false;
      raw = engine::ToRaw(entry);
      return true;
    };
    if (!ClearIndex(engine::Index{ledger, kind}, unfinished, entryOf, retry)) return false;
  }
  return true;
}

// Every index of `ledger` checked; `damaged` when one breaks its rules other
// than by the entries of `unfinished`.
bool LedgerDamaged(const engine::Ledger& ledger, int32_t unfinished, dataio::Retry& retry, bool& damaged) {
  damaged = false;
  for (int16_t kind = 0; kind < ledger.kinds && !damaged; ++kind) {
    IndexReport report;
    if (!engine::Check(engine::Index{ledger, kind}, report, true, {}, &retry)) return false;
    damaged = DamagedBeyond(report, unfinished);
  }
  return true;
}

}  // namespace

static_assert(kanri2::kTokuiCount == 0 && kanri3::kGoodsCount == 0 && kanri4::kDHeadCount == 0,
              "WriterTransaction::Count reads KanriLong(0) of every counter record");

CustomerTransaction::CustomerTransaction() : WriterTransaction(KanriRecTokui, dataslot::kCustomerSet, true) {}

bool CustomerTransaction::NewRecord(int32_t& recNo) { return CountNewRecord(recNo); }

bool CustomerTransaction::ClearUnfinished(int32_t recNo) {
  return ClearLedger(engine::kCustomers, kTokuiIndexCount, entries::StoredCustomerEntries, recNo, Retry()) ||
         Fail(TxFailure::Index);
}

bool CustomerTransaction::IndexesDamaged(int32_t unfinished, bool& damaged) {
  return LedgerDamaged(engine::kCustomers, unfinished, Retry(), damaged);
}

bool CustomerTransaction::ReadStored(int32_t recNo, Typ_Tokui& customer) {
  return Stored(recNo) && Read(dataslot::kTokui, recNo, customer);
}

bool CustomerTransaction::WriteRecords(int32_t recNo, const Typ_Tokui& customer, const Typ_Tokui2& customer2) {
  return WriteTokui(recNo, customer) && Store(dataslot::kTokui2, recNo, customer2);
}

bool CustomerTransaction::WriteTokui(int32_t recNo, const Typ_Tokui& customer) {
  return Store(dataslot::kTokui, recNo, customer);
}

bool CustomerTransaction::UpdateKey(int16_t kind, int32_t recNo, const Typ_TokuiSearchEntry* old,
                                    const Typ_TokuiSearchEntry& fresh) {
  if (!Usable()) return false;
  return WithKnownCounter([&] { return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, old, fresh); }) || Fail(TxFailure::Index);
}

bool CustomerTransaction::InsertKey(int16_t kind, int32_t recNo, const Typ_TokuiSearchEntry& fresh) {
  if (!Usable()) return false;
  return WithKnownCounter([&] { return Fnc_UpdateSearchIndexTokuisaki(kind, recNo, nullptr, fresh, Retry()); }) ||
         Fail(TxFailure::Index);
}

bool CustomerTransaction::UpdateKeys(int32_t recNo, const Typ_Tokui* stored, const Typ_Tokui& fresh) {
  const auto entries = entries::CustomerEntries(fresh, recNo);
  for (int16_t kind = 0; kind < kTokuiIndexCount; ++kind) {
    if (stored == nullptr) {
      if (!UpdateKey(kind, recNo, nullptr, entries[kind])) return false;
    } else {
      const Typ_TokuiSearchEntry old = entries::CustomerEntry(kind, *stored, recNo);
      if (!UpdateKey(kind, recNo, &old, entries[kind])) return false;
    }
  }
  return true;
}

bool CustomerTransaction::Write(int32_t& recNo, const Typ_Tokui& customer, const Typ_Tokui2& customer2) {
  bool unfinished = false;
  if (recNo != 0 && !Unfinished(recNo, unfinished)) return false;
  if (recNo == 0 || unfinished) {
    int32_t fresh = 0;
    if (!ReserveNewRecord(fresh) || !WriteRecords(fresh, customer, customer2) ||
        !UpdateKeys(fresh, nullptr, customer) || !CommitNewRecord()) {
      return false;
    }
    recNo = fresh;
    return true;
  }
  Typ_Tokui stored;
  return ReadStored(recNo, stored) && WriteCounter() && WriteRecords(recNo, customer, customer2) &&
         UpdateKeys(recNo, &stored, customer);
}

// ---------------------------------------------------------------------------

ProductTransaction::ProductTransaction() : WriterTransaction(KanriRecGoods, dataslot::kGoodsSet, true) {}

bool ProductTransaction::NewRecord(int32_t& recNo) { return CountNewRecord(recNo); }

bool ProductTransaction::ClearUnfinished(int32_t recNo) {
  return ClearLedger(engine::kProducts, kGoodsIndexCount, entries::StoredProductEntries, recNo, Retry()) ||
         Fail(TxFailure::Index);
}

bool ProductTransaction::IndexesDamaged(int32_t unfinished, bool& damaged) {
  return LedgerDamaged(engine::kProducts, unfinished, Retry(), damaged);
}

bool ProductTransaction::ReadStored(int32_t recNo, Typ_Goods& product) {
  return Stored(recNo) && Read(dataslot::kGoods, recNo, product);
}

bool ProductTransaction::WriteRecord(int32_t recNo, const Typ_Goods& product) {
  return Store(dataslot::kGoods, recNo, product);
}

bool ProductTransaction::UpdateKey(int16_t kind, int32_t recNo, const Typ_GoodsSearchEntry* old,
                                   const Typ_GoodsSearchEntry& fresh) {
  if (!Usable()) return false;
  return WithKnownCounter([&] { return Fnc_UpdateSearchIndexSyouhin(kind, recNo, old, fresh); }) || Fail(TxFailure::Index);
}

bool ProductTransaction::InsertKey(int16_t kind, int32_t recNo, const Typ_GoodsSearchEntry& fresh) {
  if (!Usable()) return false;
  return WithKnownCounter([&] { return Fnc_UpdateSearchIndexSyouhin(kind, recNo, nullptr, fresh, Retry()); }) ||
         Fail(TxFailure::Index);
}

bool ProductTransaction::ReadMirror(int16_t kind, int32_t recNo, int32_t& slot) {
  if (kind < 0 || kind >= kGoodsIndexCount) return Fail(TxFailure::Read);
  Typ_SearchMirror mirror;
  if (!Read(dataslot::kGoodsS1M + kind, recNo, mirror)) return false;
  slot = mirror.EntrySlot;
  return true;
}

bool ProductTransaction::UpdateKeys(int32_t recNo, const Typ_Goods* stored, const Typ_Goods& fresh) {
  const auto entries = entries::ProductEntries(fresh, recNo);
  for (int16_t kind = 0; kind < kGoodsIndexCount; ++kind) {
    if (stored == nullptr) {
      if (!UpdateKey(kind, recNo, nullptr, entries[kind])) return false;
      continue;
    }
    int32_t slot = 0;
    if (!ReadMirror(kind, recNo, slot)) return false;
    if (slot == 0) {
      if (!UpdateKey(kind, recNo, nullptr, entries[kind])) return false;
    } else {
      const Typ_GoodsSearchEntry old = entries::ProductEntry(kind, *stored, recNo);
      if (!UpdateKey(kind, recNo, &old, entries[kind])) return false;
    }
  }
  return true;
}

bool ProductTransaction::Write(int32_t& recNo, const Typ_Goods& product) {
  bool unfinished = false;
  if (recNo != 0 && !Unfinished(recNo, unfinished)) return false;
  if (recNo == 0 || unfinished) {
    int32_t fresh = 0;
    if (!ReserveNewRecord(fresh) || !WriteRecord(fresh, product) || !UpdateKeys(fresh, nullptr, product) ||
        !CommitNewRecord()) {
      return false;
    }
    recNo = fresh;
    return true;
  }
  Typ_Goods stored;
  return ReadStored(recNo, stored) && WriteCounter() && WriteRecord(recNo, product) &&
         UpdateKeys(recNo, &stored, product);
}

// ---------------------------------------------------------------------------

namespace {

constexpr int kMaxLines = 9;

}  // namespace

SlipTransaction::SlipTransaction() : SlipTransaction(entries::CurrentSlipKeyRules()) {}

SlipTransaction::SlipTransaction(const entries::SlipKeyRules& rules)
    : WriterTransaction(KanriRecDenpyou, dataslot::kSlipSet), rules_(rules) {
  if (!Usable() || !CounterFits(dataslot::kDMeisai, Counter().KanriLong[kanri4::kDMeisaiCount])) return;
  DenpyouNoKind = kanri4::ValidKind(Counter().KanriLong[kanri4::kDenpyouNoKind]);
  rules_.numberingKind = DenpyouNoKind;
}

bool SlipTransaction::NewRecord(int32_t& recNo) {
  if (!Usable()) return false;
  Counter().KanriLong[kanri4::kDenpyouCount] += 1;
  return CountNewRecord(recNo);
}

bool SlipTransaction::ReadStored(int32_t recNo, Typ_DHead& head) {
  return Stored(recNo) && Read(dataslot::kDHead, recNo, head);
}

MirrorEntry SlipTransaction::ReadStoredSlip(int32_t recNo, StoredSlip& stored) {
  if (!ReadStored(recNo, stored.head)) return MirrorEntry::Failed;
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    int32_t slot = 0;
    const MirrorEntry found = Fnc_ReadMirrorEntryDenpyou(kind, recNo, slot, stored.entries[kind], -1, Retry());
    if (found == MirrorEntry::Failed) Fail(TxFailure::Read);
    if (found != MirrorEntry::Found) return found;
  }
  return MirrorEntry::Found;
}

bool SlipTransaction::MarkDroppedLines(const Typ_DHead& stored, const Typ_DHead& kept, std::size_t lineCount) {
  if (!Usable()) return false;
  for (int i = 0; i < kMaxLines; ++i) {
    const int32_t lineRec = stored.MeisaiRecNo[i];
    if (lineRec == 0) continue;
    bool reused = false;
    for (std::size_t j = 0; j < lineCount && j < static_cast<std::size_t>(kMaxLines); ++j) {
      reused = reused || kept.MeisaiRecNo[j] == lineRec;
    }
    if (reused) continue;
    Typ_DMeisai line;
    if (!Read(dataslot::kDMeisai, lineRec, line)) return false;
    line.DeleteMark = 1;
    if (!Store(dataslot::kDMeisai, lineRec, line)) return false;
  }
  return true;
}

bool SlipTransaction::MarkStoredDeleted(int32_t recNo, Typ_DHead& stored) {
  if (!ReadStored(recNo, stored)) return false;
  stored.DeleteMark = 1;
  if (!Store(dataslot::kDHead, recNo, stored)) return false;
  for (int i = 0; i < kMaxLines; ++i) {
    const int32_t lineRec = stored.MeisaiRecNo[i];
    if (lineRec == 0) continue;
    Typ_DMeisai line;
    if (!Read(dataslot::kDMeisai, lineRec, line)) return false;
    line.DeleteMark = 1;
    if (!Store(dataslot::kDMeisai, lineRec, line)) return false;
  }
  return true;
}

bool SlipTransaction::CountBillingDay(const FixedText<8>& seikyuDate, int32_t delta) {
  if (!Usable()) return false;
  const int32_t r = entries::BillingDayRecord(seikyuDate);
  if (r == 0) return true;
  Typ_SCheck day;
  if (!Read(dataslot::kSCheck, r, day)) return false;
  day.SeikyuDayCount = std::max<int32_t>(day.SeikyuDayCount + delta, 0);
  return Store(dataslot::kSCheck, r, day);
}

bool SlipTransaction::WriteLines(Typ_DHead& head, std::vector<Typ_DMeisai>& lines) {
  if (!Usable()) return false;
  if (lines.size() > static_cast<std::size_t>(kMaxLines)) return Fail(TxFailure::Write);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (head.MeisaiRecNo[i] == 0) {
      if (!NextRecordFree(dataslot::kDMeisai, Counter().KanriLong[kanri4::kDMeisaiCount])) return false;
      const int32_t lineRec = Counter().KanriLong[kanri4::kDMeisaiCount] + 1;
      Counter().KanriLong[kanri4::kDMeisaiCount] = lineRec;
      if (!WriteCounter()) return false;
      head.MeisaiRecNo[i] = lineRec;
    }
    lines[i].GyouNo = static_cast<uint8_t>(i + 1);
    lines[i].DeleteMark = 0;
    if (!Store(dataslot::kDMeisai, head.MeisaiRecNo[i], lines[i])) return false;
  }
  for (std::size_t i = lines.size(); i < static_cast<std::size_t>(kMaxLines); ++i) head.MeisaiRecNo[i] = 0;
  return true;
}

bool SlipTransaction::WriteHeader(int32_t recNo, Typ_DHead& head) {
  head.DenpyouFlag[Typ_DHead::DenpyouKind] = 0;
  return Store(dataslot::kDHead, recNo, head);
}

bool SlipTransaction::UpdateKey(int16_t kind, int32_t recNo, const Typ_DHeadSearchEntry* old,
                                const Typ_DHeadSearchEntry& fresh) {
  if (!Usable()) return false;
  return WithKnownCounter([&] { return Fnc_UpdateSearchIndexDenpyou(kind, recNo, old, fresh); }) ||
         Fail(TxFailure::Index);
}

bool SlipTransaction::UpdateKeys(int32_t recNo, const Typ_DHead* stored, const Typ_DHead& fresh) {
  const auto entries = entries::SlipEntries(fresh, recNo, rules_);
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    if (stored == nullptr) {
      if (!UpdateKey(kind, recNo, nullptr, entries[kind])) return false;
    } else {
      const Typ_DHeadSearchEntry old = entries::SlipEntry(kind, *stored, recNo, rules_);
      if (!UpdateKey(kind, recNo, &old, entries[kind])) return false;
    }
  }
  return true;
}

bool SlipTransaction::WriteSlip(int32_t& recNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines,
                                const StoredSlip* stored) {
  if (!Usable() || !ClearUnfinished()) return false;
  int32_t at = recNo;
  if (stored == nullptr) {
    // A new slip has no line records yet.
    for (auto& lineRec : head.MeisaiRecNo) lineRec = 0;
  }
  // A line counter behind DMEISAI is refused before the first write, not at
  // the first new line.
  bool newLines = false;
  for (std::size_t i = 0; i < std::min(lines.size(), static_cast<std::size_t>(kMaxLines)); ++i) {
    newLines = newLines || head.MeisaiRecNo[i] == 0;
  }
  if (newLines && !NextRecordFree(dataslot::kDMeisai, Counter().KanriLong[kanri4::kDMeisaiCount])) return false;
  if (stored == nullptr) {
    if (!NewRecord(at)) return false;
  } else if (!Stored(at) || !MarkDroppedLines(stored->head, head, lines.size()) ||
             !CountBillingDay(stored->head.SeikyuDate, -1)) {
    return false;
  }
  head.DeleteMark = 0;
  if (!WriteLines(head, lines)) return false;
  // A new slip's header is stored deleted until the last write marks it
  // live: a save stopped before then leaves no second copy of the slip for
  // the user's retry, only a deleted header the rebuild indexes as deleted.
  Typ_DHead written = head;
  written.DeleteMark = stored == nullptr ? 1 : 0;
  if (!WriteHeader(at, written) || !CountBillingDay(head.SeikyuDate, 1)) return false;
  head.DenpyouFlag[Typ_DHead::DenpyouKind] = written.DenpyouFlag[Typ_DHead::DenpyouKind];
  recNo = at;
  const auto fresh = entries::SlipEntries(head, at, rules_);
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    if (!UpdateKey(kind, at, stored != nullptr ? &stored->entries[kind] : nullptr, fresh[kind])) return false;
  }
  return stored != nullptr || MarkLive(at);
}

bool SlipTransaction::BlockSound(int16_t kind, const Typ_SearchBlock& block, int32_t last, bool& sound) {
  sound = false;
  const engine::Index ix{engine::kSlips, kind};
  const int32_t first = block.FirstSlot, end = block.LastSlot;
  if (first < engine::kFirstUsableSlot || end < first || end - first >= engine::kBlockCapacity) return true;
  // The slot after a full block lies in the next region, another block's.
  const int32_t after = end - first + 1 < engine::kBlockCapacity ? end + 1 : end;
  std::string previous;
  for (int32_t slot = first; slot <= after; ++slot) {
    engine::RawEntry entry;
    int32_t mirror = 0;
    if (!engine::ReadEntry(ix, true, slot, entry, Retry())) return Fail(TxFailure::Read);
    const int32_t r = ix.RecNo(entry);
    const bool counted = r >= 1 && r <= last;
    if (counted && !engine::ReadMirror(ix, true, r, mirror, Retry())) return Fail(TxFailure::Read);
    if (slot > end) {
      // The slot after the block holds no entry that its mirror names: none
      // was pushed out of the block by a move that stopped.
      sound = !counted || mirror != slot;
      return true;
    }
    if (!counted || mirror != slot) return true;
    const std::string key = ix.KeyText(entry);
    int cmp = 0;
    if (slot == first && (!ix.CompareToLow(key, block, cmp) || cmp < 0)) return true;
    if (slot > first && (!ix.Compare(previous, key, cmp, true) || cmp > 0)) return true;
    if (slot == end && (!ix.CompareToHigh(key, block, cmp) || cmp > 0)) return true;
    // Sound so far; the slot after the block, where there is one, decides.
    if (slot == end) sound = true;
    previous = key;
  }
  return true;
}

bool SlipTransaction::MendBlock(int16_t kind, const Typ_DHead& left, int32_t last, int32_t lineRecords,
                                bool& mended) {
  mended = false;
  if (!Usable()) return false;
  const engine::Index ix{engine::kSlips, kind};

  // The block the unfinished slip's entry went into, as the insertion found
  // it: its record is written last, so it still holds the bounds from before.
  engine::RawEntry leftEntry = engine::ToRaw(entries::SlipEntry(kind, left, last, rules_));
  ix.SetRecNo(leftEntry, last);
  int32_t b = 0;
  Typ_SearchBlock block;
  if (!engine::SearchInsertBlock(ix, ix.KeyText(leftEntry), b, block, true)) return Fail(TxFailure::Read);
  // No block yet: the entry goes into the first one.
  if (b < 1) return true;
  if (!engine::ReadBlock(ix, true, b, block, Retry())) return Fail(TxFailure::Read);
  bool sound = false;
  if (!BlockSound(kind, block, last, sound)) return false;
  if (sound) return true;
  mended = true;
  const int32_t first = block.FirstSlot, top = block.LastSlot + 1;
  // A full block took no entry in place: another move stopped (a split, a
  // new block), which the build of the whole table mends.
  if (first < engine::kFirstUsableSlot || top <= first || top - first >= engine::kBlockCapacity) return true;

  // The records of the block: those whose entries lie in its slots or in the
  // one after them, and those whose mirrors point there, unless their entry
  // lies sound in another block.
  std::vector<int32_t> records;
  for (int32_t slot = first; slot <= top; ++slot) {
    engine::RawEntry entry;
    if (!engine::ReadEntry(ix, true, slot, entry, Retry())) return Fail(TxFailure::Read);
    const int32_t r = ix.RecNo(entry);
    if (r >= 1 && r <= last) records.push_back(r);
  }
  for (int32_t r = 1; r <= last; ++r) {
    int32_t slot = 0;
    if (!engine::ReadMirror(ix, true, r, slot, Retry())) return Fail(TxFailure::Read);
    if (slot >= first && slot <= top) records.push_back(r);
  }
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  std::vector<std::pair<std::string, engine::RawEntry>> made;
  for (int32_t r : records) {
    int32_t slot = 0;
    engine::RawEntry entry;
    const MirrorEntry own = engine::ReadOwnEntry(ix, true, r, slot, entry, Retry());
    if (own == MirrorEntry::Failed) return Fail(TxFailure::Read);
    if (own == MirrorEntry::Found && (slot < first || slot > top)) continue;
    Typ_DHeadSearchEntry indexed;
    if (!IndexedEntry(kind, r, lineRecords, indexed)) return false;
    engine::RawEntry fresh = engine::ToRaw(indexed);
    ix.SetRecNo(fresh, r);
    made.emplace_back(ix.KeyText(fresh), fresh);
  }
  // More than the block and the slot after it hold: not what one stopped
  // insertion leaves.
  if (made.empty() || made.size() > static_cast<std::size_t>(top - first + 1)) return true;
  // In key order; equal keys in record order, as the rebuild enters them.
  bool comparable = true;
  std::stable_sort(made.begin(), made.end(), [&](const auto& a, const auto& b) {
    int cmp = 0;
    comparable = ix.Compare(a.first, b.first, cmp, true) && comparable;
    return cmp < 0;
  });
  if (!comparable) return true;

  // The entries, their mirrors, the slots after them blank, then the block.
  const int32_t end = first + static_cast<int32_t>(made.size()) - 1;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const int32_t slot = first + static_cast<int32_t>(i);
    if (!engine::WriteEntry(ix, slot, made[i].second, Retry()) ||
        !engine::WriteMirror(ix, ix.RecNo(made[i].second), slot, Retry())) {
      return Fail(TxFailure::Write);
    }
  }
  for (int32_t slot = end + 1; slot <= top; ++slot) {
    if (!engine::WriteEntry(ix, slot, engine::RawEntry{}, Retry())) return Fail(TxFailure::Write);
  }
  Typ_SearchBlock remade = block;
  remade.LastSlot = end;
  ix.SetLow(remade, made.front().second);
  ix.SetHigh(remade, made.back().second);
  return engine::WriteBlock(ix, b, remade, Retry()) || Fail(TxFailure::Write);
}

bool SlipTransaction::IndexedEntry(int16_t kind, int32_t recNo, int32_t lineRecords, Typ_DHeadSearchEntry& entry) {
  Typ_DHead head;
  if (!Read(dataslot::kDHead, recNo, head)) return false;
  if (entries::SlipHeaderRefused(head, lineRecords)) head.DeleteMark = 1;
  entry = entries::SlipEntry(kind, head, recNo, rules_);
  return true;
}

bool SlipTransaction::TableSound(int16_t kind, int32_t lineRecords) {
  const engine::Index ix{engine::kSlips, kind};
  IndexReport report;
  if (!engine::Check(ix, report, true, {}, &Retry())) return Fail(TxFailure::Read);
  if (report.problems.empty()) return true;
  // What a stopped move of other slips' entries left (a split, a new block):
  // the table is built again from the headers, as the rebuild builds it.
  auto entryOf = [&](int32_t r, engine::RawEntry& raw) {
    Typ_DHeadSearchEntry entry;
    if (!IndexedEntry(kind, r, lineRecords, entry)) return false;
    raw = engine::ToRaw(entry);
    return true;
  };
  if (!WithKnownCounter([&] { return BuildInPlace(ix, entryOf, Retry()); })) return Fail(TxFailure::Index);
  report = IndexReport{};
  if (!engine::Check(ix, report, true, {}, &Retry())) return Fail(TxFailure::Read);
  return report.problems.empty() || Fail(TxFailure::Index);
}

bool SlipTransaction::ClearUnfinished(bool* cleared) {
  if (cleared != nullptr) *cleared = false;
  if (!Usable() || !CounterFits(dataslot::kDMeisai, Counter().KanriLong[kanri4::kDMeisaiCount])) return false;
  const int32_t last = Count();
  if (last < 1) return true;
  int32_t lineRecords = 0;
  Typ_DHead head;
  // A header past the end of DHEAD reads blank: never written.
  if (!Records(dataslot::kDMeisai, lineRecords) || !Read(dataslot::kDHead, last, head)) return false;
  if (Fnc_DenpyouHeaderStored(head, lineRecords)) return true;

  // The header as the rebuild indexes it, and its entries.
  Typ_DHead deleted = head;
  deleted.DeleteMark = 1;
  const auto expected = entries::SlipEntries(deleted, last, rules_);
  std::array<std::optional<Typ_DHeadSearchEntry>, kDenpyouIndexCount> found;
  bool whole = head.DeleteMark == 1;
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    int32_t slot = 0;
    Typ_DHeadSearchEntry entry;
    switch (Fnc_ReadMirrorEntryDenpyou(kind, last, slot, entry, -1, Retry())) {
      case MirrorEntry::Failed: return Fail(TxFailure::Read);
      case MirrorEntry::Mismatch: whole = false; break;
      case MirrorEntry::Found:
        found[static_cast<std::size_t>(kind)] = entry;
        whole = whole && std::memcmp(&entry, &expected[static_cast<std::size_t>(kind)], sizeof entry) == 0;
        break;
    }
  }
  // A deleted slip whose entries say so: nothing is left to clear but a
  // block that the insertion of one of them left half moved.
  if (whole) {
    for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
      bool mended = false;
      if (!MendBlock(kind, head, last, lineRecords, mended)) return false;
      if (!mended) continue;
      if (cleared != nullptr) *cleared = true;
      if (!TableSound(kind, lineRecords)) return false;
    }
    return true;
  }
  if (cleared != nullptr) *cleared = true;

  if (head.DeleteMark != 1 && !Store(dataslot::kDHead, last, deleted)) return false;
  // The save counts the day between its header and its entries; whether it
  // got there is not known, so the day is counted again.
  const int32_t day = entries::BillingDayRecord(head.SeikyuDate);
  if (day != 0) {
    int32_t count = 0;
    for (int32_t r = 1; r <= last; ++r) {
      Typ_DHead other;
      if (!Read(dataslot::kDHead, r, other)) return false;
      if (entries::BillingDayRecord(other.SeikyuDate) == day) ++count;
    }
    Typ_SCheck counted;
    if (!Read(dataslot::kSCheck, day, counted)) return false;
    if (counted.SeikyuDayCount != count) {
      counted.SeikyuDayCount = count;
      if (!Store(dataslot::kSCheck, day, counted)) return false;
    }
  }
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    // An insertion of the unfinished slip's entry that stopped part-way
    // leaves its block half moved: the block is made again first.
    const Typ_DHeadSearchEntry& want = expected[static_cast<std::size_t>(kind)];
    auto& entry = found[static_cast<std::size_t>(kind)];
    bool mended = false;
    if (!MendBlock(kind, head, last, lineRecords, mended)) return false;
    if (!mended && entry && std::memcmp(&*entry, &want, sizeof want) == 0) continue;
    int32_t slot = 0;
    Typ_DHeadSearchEntry own;
    switch (Fnc_ReadMirrorEntryDenpyou(kind, last, slot, own, -1, Retry())) {
      case MirrorEntry::Failed: return Fail(TxFailure::Read);
      case MirrorEntry::Mismatch: entry.reset(); break;
      case MirrorEntry::Found: entry = own; break;
    }
    if (entry && std::memcmp(&*entry, &want, sizeof want) == 0) continue;
    // On this transaction's budget: a read or write the files refuse is told
    // apart (Retry().LastError()) from a table that refuses the entry, which
    // is built again below.
    const Typ_DHeadSearchEntry* old = entry ? &*entry : nullptr;
    if (!WithKnownCounter([&] { return Fnc_UpdateSearchIndexDenpyou(kind, last, old, want, Retry()); }) &&
        Retry().LastError() != 0) {
      return Fail(TxFailure::Index);
    }
  }
  for (int16_t kind = 0; kind < kDenpyouIndexCount; ++kind) {
    if (!TableSound(kind, lineRecords)) return false;
  }
  return true;
}

bool SlipTransaction::MarkLive(int32_t recNo) {
  if (!Usable()) return false;
  // One byte in one write: no torn write can leave the rest of the header
  // half old, half new.
  const uint8_t live = 0;
  Wrote(dataslot::kDHead);
  return dataio::WriteSlotField(dataslot::Second(dataslot::kDHead), recNo, offsetof(Typ_DHead, DeleteMark), &live,
                                sizeof live, Retry()) ||
         Fail(TxFailure::Write);
}

bool SlipTransaction::Write(int32_t& recNo, Typ_DHead& head, std::vector<Typ_DMeisai>& lines) {
  if (!Usable()) return false;
  if (recNo == 0) return WriteSlip(recNo, head, lines, nullptr);
  StoredSlip stored;
  const MirrorEntry found = ReadStoredSlip(recNo, stored);
  if (found == MirrorEntry::Mismatch) return Fail(TxFailure::Index);
  return found == MirrorEntry::Found && WriteSlip(recNo, head, lines, &stored);
}

}  // namespace keyindex
