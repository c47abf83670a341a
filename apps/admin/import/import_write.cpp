#include "apps/admin/import/import_write.hpp"

#include <string>

#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/entries/entries.hpp"
#include "common/search/ledger_search.hpp"
#include "common/text/key_compare.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"

namespace morvane {

namespace csvimport {

namespace {

// The highest automatic number: the eight digits of the number field.
constexpr int32_t kMaxAutoNumber = 99'999'999;

// The number check, under the counter lock so that a number another
// workstation wrote a moment ago is seen: in the number table, and among the
// stored records (those the counter counts, as the transaction read it under
// the lock: a record past it is a stopped write's, which the next new record
// takes over). With automatic numbering a taken number gives way to the next
// one of the run's counter.
template <std::size_t N, typename Held>
WriteOutcome FreeNumber(FixedText<N>& field, bool autoNumber, int32_t& autoCounter, const NumberFill& fill,
                        StoredNumbers& stored, keyindex::WriterTransaction& tx, Held held) {
  if (!tx.Ok() || !stored.CatchUp(tx.StoredCount(), tx.Retry())) return WriteOutcome::Failed;
  while (true) {
    bool taken = false;
    const std::string number = field.Text(1);
    if (!held(number, 0, taken)) return WriteOutcome::Failed;
    if (!taken && !stored.Holds(number)) return WriteOutcome::Written;
    if (!autoNumber) return WriteOutcome::NumberExists;
    if (autoCounter >= kMaxAutoNumber) {
      autoCounter = kMaxAutoNumber + 1;
      return WriteOutcome::NoFreeNumber;
    }
    ++autoCounter;
    if (!field.Set(AutoNumberText(autoCounter, fill))) return WriteOutcome::Failed;
  }
}

}  // namespace

bool StoredNumbers::CatchUp(int32_t records, dataio::Retry& retry) {
  const int slot = kind_ == Kind::Customers ? dataslot::kTokui : dataslot::kGoods;
  for (; read_ < records; ++read_) {
    const int32_t recNo = read_ + 1;
    if (kind_ == Kind::Customers) {
      Typ_Tokui customer;
      if (!dataio::ReadRecord(slot, recNo, customer, retry)) return false;
      numbers_.insert(EntryKeyText(entries::CustomerEntry(0, customer, recNo)));
    } else {
      Typ_Goods product;
      if (!dataio::ReadRecord(slot, recNo, product, retry)) return false;
      numbers_.insert(EntryKeyText(entries::ProductEntry(0, product, recNo)));
    }
  }
  return true;
}

}  // namespace csvimport

using csvimport::WriteOutcome;

WriteOutcome Fnc_SyouhinWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                              csvimport::StoredNumbers& stored, Typ_Goods& goods) {
  keyindex::ProductTransaction tx;
  if (!tx.Locked() || !tx.Ok()) return WriteOutcome::Failed;
  const WriteOutcome number = csvimport::FreeNumber(goods.SyouhinNo, autoNumber, autoCounter, fill, stored, tx,
                                                    Fnc_SyouhinNumberHeld);
  if (number != WriteOutcome::Written) return number;
  // The record and its entry first, the counter last: a run stopped before
  // the counter leaves nothing stored, and the next new record takes the
  // place over.
  int32_t recNo = 0;
  if (!tx.ReserveNewRecord(recNo) || !tx.WriteRecord(recNo, goods) ||
      !tx.InsertKey(0, recNo, entries::ProductEntry(0, goods, recNo)) || !tx.CommitNewRecord()) {
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

WriteOutcome Fnc_CustomerWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                               csvimport::StoredNumbers& stored, Typ_Tokui& tokui, const Typ_Tokui2& tokui2) {
  keyindex::CustomerTransaction tx;
  if (!tx.Locked() || !tx.Ok()) return WriteOutcome::Failed;
  const WriteOutcome number = csvimport::FreeNumber(tokui.TokuisakiNo, autoNumber, autoCounter, fill, stored, tx,
                                                    Fnc_CustomerNumberHeld);
  if (number != WriteOutcome::Written) return number;
  int32_t recNo = 0;
  if (!tx.ReserveNewRecord(recNo) || !tx.WriteRecords(recNo, tokui, tokui2) ||
      !tx.InsertKey(0, recNo, entries::CustomerEntry(0, tokui, recNo)) || !tx.CommitNewRecord()) {
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

}  // namespace morvane
