// The checker of a whole ledger: finds every state that a rebuild of the
// ledger's search keys from its main records would change. Each index goes
// through the invariant checker (Fnc_CheckSearchIndex*), and each entry found
// in a block is compared, byte for byte, with the entry the entry builders
// (common/entries) make from its main record: a key, a copied field or a mark
// left behind by a write that stopped is a StaleEntry. For slips the entry is
// made from the header as the rebuild indexes it (a header it refuses counts
// as deleted), and two more things are compared with the stored headers: the
// headers the rebuild would mark deleted, and the billing-day counts of
// SCHECK.QRV, which the rebuild counts again from every header 1..DHeadCount
// (deleted ones too).
//
// Reads only. `secondSet` non-zero reads through the writers' handles (for a
// writer that holds its ledger's counter lock), zero through the program's
// own. The reads draw their waits from `budget` (a writer's, after its
// failure) or from a budget of their own. False only when a read failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/data/retry.hpp"
#include "common/entries/entries.hpp"
#include "keyindex/keyindex.hpp"

namespace keyindex {

struct LedgerReport {
  // One report per key kind, in key-kind order.
  std::vector<IndexReport> indexes;
  // Slips: headers stored live (or with a mark other than 0 and 1) that the
  // rebuild marks deleted (entries::SlipHeaderRefused).
  std::vector<int32_t> refusedHeaders;
  // Slips: SCHECK records whose count is not the number of headers billed on
  // their day.
  std::vector<int32_t> billingDays;

  bool Ok() const;
  // The first thing found wrong, for diagnostics; "" when sound.
  std::string Describe() const;
};

bool Fnc_CheckLedgerDenpyou(LedgerReport& report, int16_t secondSet, const entries::SlipKeyRules& rules,
                            dataio::Retry* budget = nullptr);
bool Fnc_CheckLedgerTokuisaki(LedgerReport& report, int16_t secondSet, dataio::Retry* budget = nullptr);
bool Fnc_CheckLedgerSyouhin(LedgerReport& report, int16_t secondSet, dataio::Retry* budget = nullptr);

}  // namespace keyindex
