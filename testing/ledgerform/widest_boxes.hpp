// The numeric boxes of a ledger form with their widest values, for the test
// that each shows its widest value whole (testing/qtprogram/form_boxes.hpp):
// every box with a domain, holding the longest text the domain takes within
// the box's bytes ("31" for a day, "100" for the tax rate, seven nines for
// 売単価).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lookup/ledger_form.hpp"
#include "testing/qtprogram/form_boxes.hpp"

namespace ledgerform {

inline std::vector<qtprogram::BoxValue> WidestNumbers(forms::Form& form) {
  auto& ledger = dynamic_cast<lookup::LedgerForm&>(form);
  std::vector<qtprogram::BoxValue> values;
  for (std::size_t i = 0; i < ledger.Boxes().size(); ++i) {
    const lookup::LedgerBox& b = ledger.Boxes()[i];
    if (b.domain == nullptr) continue;
    const std::string widest = qtprogram::WidestDomainText(*b.domain, b.bytes);
    EXPECT_FALSE(widest.empty()) << "box " << i << " takes no value within its bytes";
    values.push_back({&ledger.Text1[static_cast<int>(i)], widest});
  }
  return values;
}

}  // namespace ledgerform
