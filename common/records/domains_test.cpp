#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "common/records/domains.hpp"

namespace {

// Each domain's ends are taken and the values just past them are not; a
// fraction counts by its significant digits; commas only where grouped;
// an empty text only where it stands for 0.
TEST(FieldDomains, TakeTheirValuesAndNothingElse) {
  struct Case {
    const FieldDomain* domain;
    const char* text;
    std::optional<int64_t> raw;  // nullopt: no value
  };
  using namespace field_domain;
  const Case cases[] = {
      {&kDay, "0", 0},
      {&kDay, " 31 ", 31 * 10000},
      {&kDay, "15.0", 15 * 10000},
      {&kDay, "32", std::nullopt},
      {&kDay, "-1", std::nullopt},
      {&kDay, "15.5", std::nullopt},
      {&kDay, "", std::nullopt},
      {&kDay, "1,5", std::nullopt},
      {&kDay, "abc", std::nullopt},
      {&kTaxRate, "100", 100 * 10000},
      {&kTaxRate, "8.1234", 81234},
      {&kTaxRate, "8.12340", 81234},
      {&kTaxRate, "8.12345", std::nullopt},
      {&kTaxRate, "100.0001", std::nullopt},
      {&kSlipType, "0", std::nullopt},
      {&kSlipType, "2", 2 * 10000},
      {&kBillingMonth, "3", std::nullopt},
      {&kFlag, "1", 10000},
      {&kPieces, "", 0},
      {&kPieces, "12.5", 125000},
      {&kPieces, "12.35", std::nullopt},
      {&kPieces, "214748364.7", int64_t{2147483647} * 1000},
      {&kPieces, "214748364.8", std::nullopt},
      {&kPieces, "1,000", std::nullopt},
      {&kCost, "1,234.56", 12345600},
      {&kCost, "1,234.5678", std::nullopt},
      {&kSelling, "1,234", 12340000},
      {&kSelling, "1,234.5", std::nullopt},
      {&kSelling, " ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.domain->rule) + " \"" + c.text + "\"");
    Currency value = Currency::FromRaw(-7);
    const bool ok = Fnc_DomainValue(*c.domain, c.text, value);
    EXPECT_EQ(ok, c.raw.has_value());
    EXPECT_EQ(value.raw, c.raw.value_or(-7));
  }
}

}  // namespace
