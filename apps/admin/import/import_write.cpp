#include "apps/admin/import/import_write.hpp"

#include <string>

#include "common/entries/entries.hpp"
#include "common/search/ledger_search.hpp"
#include "keyindex/keyindex.hpp"
#include "keyindex/transaction.hpp"

namespace csvimport {

namespace {

// The highest automatic number: the eight digits of the number field.
constexpr int32_t kMaxAutoNumber = 99'999'999;

// The number check, under the counter lock so that a number another
// workstation wrote a moment ago is seen. With automatic numbering a taken
// number gives way to the next one of the run's counter.
template <std::size_t N, typename Held>
WriteOutcome FreeNumber(FixedText<N>& field, bool autoNumber, int32_t& autoCounter, const NumberFill& fill,
                        Held held) {
  while (true) {
    bool taken = false;
    if (!held(field.Text(1), 0, taken)) return WriteOutcome::Failed;
    if (!taken) return WriteOutcome::Written;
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

}  // namespace csvimport

using csvimport::WriteOutcome;

WriteOutcome Fnc_SyouhinWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                              Typ_Goods& goods) {
  keyindex::ProductTransaction tx;
  if (!tx.Locked() || !tx.Ok()) return WriteOutcome::Failed;
  const WriteOutcome number = csvimport::FreeNumber(goods.SyouhinNo, autoNumber, autoCounter, fill,
                                                    Fnc_SyouhinNumberHeld);
  if (number != WriteOutcome::Written) return number;
  int32_t recNo = 0;
  if (!tx.NewRecord(recNo) || !tx.WriteRecord(recNo, goods)) return WriteOutcome::Failed;
  const Typ_GoodsSearchEntry entry = entries::ProductEntry(0, goods, recNo);
  if (!Fnc_UpdateSearchIndexSyouhin(0, recNo, nullptr, entry, tx.Retry())) return WriteOutcome::Failed;
  return WriteOutcome::Written;
}

WriteOutcome Fnc_CustomerWrite(bool autoNumber, int32_t& autoCounter, const csvimport::NumberFill& fill,
                               Typ_Tokui& tokui, const Typ_Tokui2& tokui2) {
  keyindex::CustomerTransaction tx;
  if (!tx.Locked() || !tx.Ok()) return WriteOutcome::Failed;
  const WriteOutcome number = csvimport::FreeNumber(tokui.TokuisakiNo, autoNumber, autoCounter, fill,
                                                    Fnc_CustomerNumberHeld);
  if (number != WriteOutcome::Written) return number;
  int32_t recNo = 0;
  if (!tx.NewRecord(recNo) || !tx.WriteRecords(recNo, tokui, tokui2)) return WriteOutcome::Failed;
  const Typ_TokuiSearchEntry entry = entries::CustomerEntry(0, tokui, recNo);
  if (!Fnc_UpdateSearchIndexTokuisaki(0, recNo, nullptr, entry, tx.Retry())) return WriteOutcome::Failed;
  return WriteOutcome::Written;
}
