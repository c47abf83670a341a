/*
 * Gives a customer or product a new number by rewriting its main record and then its key in index
 * 0. Each change is checked twice, first on a plain read and again on the record read inside the
 * transaction, and the entries before and after are built from that second read. A refusal by
 * either check returns before anything is written. Unlock is reached only when both the record and
 * the key were written.
 */
#include "keyindex/number_change.hpp"

#include <vector>

#include "common/data/record_access.hpp"
#include "common/entries/entries.hpp"
#include "common/records/fixed_text.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/match_modes.hpp"
#include "keyindex/transaction.hpp"

namespace keyindex {
namespace {

// Whether a customer other than `recNo` holds `number` in TOKUIS1 (first
// handle set). False when the search failed.
bool HeldByOther(const std::string& number, int32_t recNo, bool& held) {
  // A hit on `recNo` itself does not count, so a record may be given the number it already has.
  // For recNo 7, hits {7} leave `held` false and hits {7, 12} set it.
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  if (!Fnc_SearchCustomer(0, 0, kMatchEqual, number, keys, names, recNos, count, pos)) return false;
  held = false;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(recNos.size()); ++i) {
    if (recNos[static_cast<std::size_t>(i)] != recNo) held = true;
  }
  return true;
}

// The two checks of a change: the new number free, the stored one unchanged.
NumberChange Check(int32_t recNo, const std::string& expected, const std::string& fresh, const Typ_Tokui& stored) {
  // The search for the number comes first, so a change that is both taken and outdated is reported
  // as Duplicate, not ChangedMeanwhile.
  bool held = false;
  if (!HeldByOther(fresh, recNo, held)) return NumberChange::Failed;
  if (held) return NumberChange::Duplicate;
  if (stored.TokuisakiNo.Text(1) != expected) return NumberChange::ChangedMeanwhile;
  return NumberChange::Done;
}

// Whether a product other than `recNo` holds `number` in GOODSS1.
bool ProductHeldByOther(const std::string& number, int32_t recNo, bool& held) {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  // As for customers, `held` is set only once the search has succeeded; on false the caller must
  // not use it.
  if (!Fnc_SearchSyouhin(0, 0, kMatchEqual, number, keys, names, recNos, count, pos)) return false;
  held = false;
  for (int32_t i = 0; i < count && i < static_cast<int32_t>(recNos.size()); ++i) {
    if (recNos[static_cast<std::size_t>(i)] != recNo) held = true;
  }
  return true;
}

// Gives its verdicts in the same order as Check, with the product search and the product's own
// number field.
NumberChange CheckProduct(int32_t recNo, const std::string& expected, const std::string& fresh,
                          const Typ_Goods& stored) {
  bool held = false;
  if (!ProductHeldByOther(fresh, recNo, held)) return NumberChange::Failed;
  if (held) return NumberChange::Duplicate;
  if (stored.SyouhinNo.Text(1) != expected) return NumberChange::ChangedMeanwhile;
  return NumberChange::Done;
}

}  // namespace

NumberChange Fnc_ChangeCustomerNumber(int32_t recNo, const std::string& expected, const std::string& fresh) {
  // Checked first as the user sees it, then again under the lock, where no
  // other writer can change either meanwhile.
  Typ_Tokui shown;
  if (!Fnc_ReadTokui(recNo, shown)) return NumberChange::Failed;
  NumberChange verdict = Check(recNo, expected, fresh, shown);
  if (verdict != NumberChange::Done) return verdict;

  CustomerTransaction tx;
  if (!tx.Locked()) return NumberChange::Failed;
  Typ_Tokui stored;
  if (!tx.ReadStored(recNo, stored)) return NumberChange::Failed;
  // The first verdict no longer counts here: another writer may have taken the number or changed
  // the record before the lock was held.
  verdict = Check(recNo, expected, fresh, stored);
  if (verdict != NumberChange::Done) return verdict;
  // Starts from the record just read under the lock, so every field but the number is written back
  // as stored.
  Typ_Tokui changed = stored;
  if (!changed.TokuisakiNo.Set(fresh)) return NumberChange::Failed;
  const Typ_TokuiSearchEntry before = entries::CustomerEntry(0, stored, recNo);
  const Typ_TokuiSearchEntry after = entries::CustomerEntry(0, changed, recNo);
  // The || keeps the order: the key is updated only after the record was written, and left alone
  // when that write fails.
  if (!tx.WriteTokui(recNo, changed) || !tx.UpdateKey(0, recNo, &before, after)) return NumberChange::Failed;
  tx.Unlock();
  return NumberChange::Done;
}

// `beforeLock` may be empty. It runs only when the first check passed, and since it runs before
// the lock is taken, the second check sees whatever changed meanwhile.
NumberChange Fnc_ChangeProductNumber(int32_t recNo, const std::string& expected, const std::string& fresh,
                                     const std::function<void()>& beforeLock) {
  Typ_Goods shown;
  if (!Fnc_ReadGoods(recNo, shown)) return NumberChange::Failed;
  NumberChange verdict = CheckProduct(recNo, expected, fresh, shown);
  if (verdict != NumberChange::Done) return verdict;
  if (beforeLock) beforeLock();

  ProductTransaction tx;
  if (!tx.Locked()) return NumberChange::Failed;
  Typ_Goods stored;
  if (!tx.ReadStored(recNo, stored)) return NumberChange::Failed;
  verdict = CheckProduct(recNo, expected, fresh, stored);
  if (verdict != NumberChange::Done) return verdict;
  Typ_Goods changed = stored;
  if (!changed.SyouhinNo.Set(fresh)) return NumberChange::Failed;
  int32_t slot = 0;
  // Looked up before the writes, because the slot decides whether the key update is given a
  // previous entry.
  if (!tx.ReadMirror(0, recNo, slot)) return NumberChange::Failed;
  const Typ_GoodsSearchEntry before = entries::ProductEntry(0, stored, recNo);
  const Typ_GoodsSearchEntry after = entries::ProductEntry(0, changed, recNo);
  // With slot 0 the update gets nullptr and only the new entry; with any other slot it also gets
  // `before`, built from the record as stored.
  if (!tx.WriteRecord(recNo, changed) || !tx.UpdateKey(0, recNo, slot == 0 ? nullptr : &before, after)) {
    return NumberChange::Failed;
  }
  tx.Unlock();
  return NumberChange::Done;
}

}  // namespace keyindex
