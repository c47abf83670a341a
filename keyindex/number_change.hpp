// The number change of a stored record: the record keeps its record number
// (by which every slip refers to it), its number field is rewritten and its
// entry in the number table moves to the new number's place. Nothing else
// changes: the ledger's other tables hold the record number and the names,
// not the number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace keyindex {

enum class NumberChange {
  Done,
  Duplicate,         // another record holds the new number
  ChangedMeanwhile,  // the stored number is no longer the one shown
  Failed,            // the lock was refused, or a read or write failed
};

// Customer `recNo` from number `expected` (as shown, trimmed) to `fresh`
// (trimmed, stored left-aligned in TOKUI's 8 bytes). Under the customer lock
// (management-ledger record 2) the new number is looked up in TOKUIS1 and the
// record read afresh; only when no record holds the new number and the
// stored number is still `expected` is TOKUI rewritten with its number alone
// replaced and its TOKUIS1 entry moved. Nothing is written after a refusal;
// after a failure part way what was written stays (the rebuild restores the
// index).
NumberChange Fnc_ChangeCustomerNumber(int32_t recNo, const std::string& expected, const std::string& fresh);

// Product `recNo` from number `expected` to `fresh` (both trimmed; stored
// left-aligned in GOODS's 8 bytes, as typed), in the same way under the
// product lock (management-ledger record 3): GOODS rewritten with its number
// alone replaced, the GOODSS1 entry moved (inserted when the product has none
// there). `beforeLock` runs between the early checks and the lock (tests).
NumberChange Fnc_ChangeProductNumber(int32_t recNo, const std::string& expected, const std::string& fresh,
                                     const std::function<void()>& beforeLock = {});

}  // namespace keyindex
