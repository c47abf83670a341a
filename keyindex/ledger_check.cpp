/*
 * Compares a ledger's indexes with entries made anew from its main records and collects the
 * differences in a LedgerReport. The customer and product checks hand a builder to
 * CheckPlainLedger, while the slip check calls CheckIndexes itself because its entries also depend
 * on the line-record count. Both ways use StoredEntries, whose callback reads a record and builds
 * its entry for engine::Check. The slip check then walks the headers again for refused ones and
 * billing-day counts. The report is complete only after a true return.
 */
#include "keyindex/ledger_check.hpp"

#include <algorithm>

#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/search/billing_select.hpp"
#include "keyindex/engine.hpp"

namespace keyindex {

// Also true for a report nobody has filled, since all_of holds for an empty list, so ask only
// after a check returned true.
bool LedgerReport::Ok() const {
  return refusedHeaders.empty() && billingDays.empty() &&
         std::all_of(indexes.begin(), indexes.end(), [](const IndexReport& r) { return r.Ok(); });
}

// Indexes go first, then refused headers, then billing days, so one bad index hides whatever
// follows it. Key kinds are shown from 1: kind 0 prints as "index 1".
std::string LedgerReport::Describe() const {
  for (std::size_t kind = 0; kind < indexes.size(); ++kind) {
    const IndexReport& r = indexes[kind];
    const std::string index = "index " + std::to_string(kind + 1) + ": ";
    if (!r.problems.empty()) return index + r.problems.front().Describe();
    // An index can fail without a listed problem; its totals are then shown, as in "index 2: 9
    // entries for 10 records, 1 unindexed".
    if (!r.Ok()) {
      return index + std::to_string(r.entries) + " entries for " + std::to_string(r.records) + " records, " +
             std::to_string(r.unindexed) + " unindexed";
    }
  }
  if (!refusedHeaders.empty()) {
    return "header " + std::to_string(refusedHeaders.front()) + " is one the rebuild marks deleted";
  }
  if (!billingDays.empty()) return "billing-day count " + std::to_string(billingDays.front()) + " differs";
  return "";
}

namespace {

int SetSlot(int firstSetSlot, bool second) { return second ? dataslot::Second(firstSetSlot) : firstSetSlot; }

// Every index of `ledger`, each entry compared with made(kind, recNo, entry).
template <typename Made>
bool CheckIndexes(const engine::Ledger& ledger, bool second, dataio::Retry& retry, LedgerReport& report, Made made) {
  // Drops the results of an earlier check, so a caller must add its own findings after this call.
  report = LedgerReport{};
  report.indexes.resize(static_cast<std::size_t>(ledger.kinds));
  for (int16_t kind = 0; kind < ledger.kinds; ++kind) {
    auto expected = [&](int32_t recNo, engine::RawEntry& entry) { return made(kind, recNo, entry); };
    if (!engine::Check(engine::Index{ledger, kind}, report.indexes[static_cast<std::size_t>(kind)], second, expected,
                       &retry)) {
      return false;
    }
  }
  return true;
}

// The entry of main record `recNo` in table `kind`, from the record as stored.
template <typename Record, typename Build>
auto StoredEntries(int mainSlot, bool second, dataio::Retry& retry, Build build) {
  // Slot, set and builder are copied, but the retry budget is held by reference and must outlive
  // the returned callable.
  return [=, &retry](int16_t kind, int32_t recNo, engine::RawEntry& entry) {
    Record record;
    if (!dataio::ReadRecord(SetSlot(mainSlot, second), recNo, record, retry)) return false;
    entry = engine::ToRaw(build(kind, record, recNo));
    return true;
  };
}

// A ledger whose entries come from its main record alone.
template <typename Record, typename Build>
bool CheckPlainLedger(const engine::Ledger& ledger, int mainSlot, Build build, LedgerReport& report,
                      int16_t secondSet, dataio::Retry* budget) {
  dataio::Retry own;
  dataio::Retry& retry = budget != nullptr ? *budget : own;
  return CheckIndexes(ledger, secondSet != 0, retry, report,
                      StoredEntries<Record>(mainSlot, secondSet != 0, retry, build));
}

}  // namespace

bool Fnc_CheckLedgerTokuisaki(LedgerReport& report, int16_t secondSet, dataio::Retry* budget) {
  return CheckPlainLedger<Typ_Tokui>(engine::kCustomers, dataslot::kTokui, entries::CustomerEntry, report, secondSet,
                                     budget);
}

bool Fnc_CheckLedgerSyouhin(LedgerReport& report, int16_t secondSet, dataio::Retry* budget) {
  return CheckPlainLedger<Typ_Goods>(engine::kProducts, dataslot::kGoods, entries::ProductEntry, report, secondSet,
                                     budget);
}

bool Fnc_CheckLedgerDenpyou(LedgerReport& report, int16_t secondSet, const entries::SlipKeyRules& rules,
                            dataio::Retry* budget) {
  const bool second = secondSet != 0;
  dataio::Retry own;
  dataio::Retry& retry = budget != nullptr ? *budget : own;
  int32_t lineRecords = 0;
  // Read once up front, so that the index comparison and the header walk below judge every header
  // against the same count.
  if (!dataio::RecordCount(SetSlot(dataslot::kDMeisai, second), lineRecords)) return false;
  // The header as the rebuild indexes it.
  auto indexed = [lineRecords](Typ_DHead head) {
    if (entries::SlipHeaderRefused(head, lineRecords)) head.DeleteMark = 1;
    return head;
  };
  auto made = StoredEntries<Typ_DHead>(dataslot::kDHead, second, retry,
                                       [&](int16_t kind, const Typ_DHead& head, int32_t recNo) {
                                         return entries::SlipEntry(kind, indexed(head), recNo, rules);
                                       });
  if (!CheckIndexes(engine::kSlips, second, retry, report, made)) return false;

  // The headers the rebuild walks, and the billing days it counts from them.
  const int32_t records = report.indexes.front().records;
  // One element more than there are days, so that day records 1..kSCheckRecordCount index it
  // directly; element 0 stays unused.
  std::vector<int32_t> counts(static_cast<std::size_t>(kSCheckRecordCount) + 1, 0);
  for (int32_t r = 1; r <= records; ++r) {
    Typ_DHead head;
    if (!dataio::ReadRecord(SetSlot(dataslot::kDHead, second), r, head, retry)) return false;
    // `indexed` works on a copy, so `head` keeps its stored mark. A refused header stored with
    // mark 0 is listed, one already marked 1 is not.
    if (indexed(head).DeleteMark != head.DeleteMark) report.refusedHeaders.push_back(r);
    const int32_t day = entries::BillingDayRecord(head.SeikyuDate);
    // Day 0 is left out of the counts; any other value must lie within 1..kSCheckRecordCount.
    if (day != 0) ++counts[static_cast<std::size_t>(day)];
  }
  std::vector<Typ_SCheck> stored;
  if (!Fnc_ReadBillingDayCounts(0, kSCheckRecordCount, stored, retry)) return false;
  for (int32_t day = 1; day <= kSCheckRecordCount; ++day) {
    // `stored` starts at 0 and `counts` at day 1: day 1 compares stored[0] with counts[1].
    if (stored[static_cast<std::size_t>(day - 1)].SeikyuDayCount != counts[static_cast<std::size_t>(day)]) {
      report.billingDays.push_back(day);
    }
  }
  return true;
}

}  // namespace keyindex
