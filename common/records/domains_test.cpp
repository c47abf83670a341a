#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/records/domains.hpp"
#include "common/records/product.hpp"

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
      // The tax rate within its box's three characters, as the box shows it.
      {&kTaxRate, "100", 100 * 10000},
      {&kTaxRate, "100.0", 100 * 10000},
      {&kTaxRate, "8.5", 85000},
      {&kTaxRate, "8.50", 85000},
      {&kTaxRate, "0.5", 5000},
      {&kTaxRate, ".5", 5000},
      {&kTaxRate, "9.9", 99000},
      {&kTaxRate, "99", 99 * 10000},
      {&kTaxRate, "12.5", std::nullopt},  // "12.5" is four characters
      {&kTaxRate, "10.1", std::nullopt},
      {&kTaxRate, "8.125", std::nullopt},
      {&kTaxRate, ".25", std::nullopt},  // typed in three, shown as "0.25"
      {&kTaxRate, "12.3456", std::nullopt},
      {&kTaxRate, "100.0001", std::nullopt},
      {&kSlipType, "0", std::nullopt},
      {&kSlipType, "2", 2 * 10000},
      {&kSlipTypeCode, "0", 0},
      {&kSlipTypeCode, "2", std::nullopt},
      {&kBillingMonth, "3", std::nullopt},
      {&kBillingMonth, "2.0", 2 * 10000},
      {&kFlag, "1", 10000},
      {&kFlag, "1.00001", std::nullopt},
      // 入り数 within its box's seven characters.
      {&kPieces, "", 0},
      {&kPieces, "12.5", 125000},
      {&kPieces, "12.50", 125000},
      {&kPieces, "12.35", std::nullopt},
      {&kPieces, "1.25", std::nullopt},
      {&kPieces, "9999999", int64_t{9999999} * 10000},
      {&kPieces, "99999.9", int64_t{999999} * 1000},
      {&kPieces, "-999999", int64_t{-999999} * 10000},
      {&kPieces, "-9999.9", int64_t{-99999} * 1000},
      {&kPieces, "10000000", std::nullopt},
      {&kPieces, "999999.5", std::nullopt},
      {&kPieces, "-1000000", std::nullopt},
      {&kPieces, "-99999.5", std::nullopt},
      {&kPieces, "214748364.7", std::nullopt},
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

// A product price keeps the decimals its box shows, rounded once, half up
// on the magnitude, from the digits as written; a value that no longer fits
// its field once rounded is refused.
TEST(LedgerPrices, KeepTheDecimalsTheirBoxesShow) {
  struct Case {
    bool cost;
    const char* price;
    std::optional<int64_t> field;  // GenTanka or BaiTanka in whole units; nullopt: refused
  };
  const Case cases[] = {
      {true, "88.1256", 8813},
      {true, "88.125", 8813},
      {true, "88.1249", 8812},
      {true, "88.12499", 8812},  // not 88.1250 first, then 88.13
      {true, "-88.12499", -8812},
      {true, "-88.125", -8813},
      {true, "0.0049", 0},
      {true, "0.00499", 0},
      {true, "-0.00499", 0},
      {true, "0.005", 1},
      {true, "123.45", 12345},
      {true, "9223372036854.77", 922337203685477},
      {true, "9223372036854.7758", std::nullopt},  // x 100 past 64 bits once rounded up
      {false, "199.5", 200},
      {false, "199.4999", 199},
      {false, "199.49995", 199},  // not 199.5000 first, then 200
      {false, "-199.49995", -199},
      {false, "0.00499", 0},
      {false, "-1.5", -2},
      {false, "-0.4", 0},
      {false, "922337203685477.4", 922337203685477},
      {false, "922337203685477.49999", 922337203685477},
      {false, "922337203685477.5", std::nullopt},  // past the range of Currency once rounded up
      {false, "-922337203685477.5808", std::nullopt},
      {false, "1000000000000000000000000000000000000000000000000000000000000", std::nullopt},  // past any width
      {false, "1,234", std::nullopt},  // no number: the caller drops the commas it allows
      {false, "abc", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cost ? "原単価 " : "売単価 ") + c.price);
    Currency field = Currency::FromRaw(-7);
    EXPECT_EQ(Fnc_LedgerPrice(c.cost, numfmt::Number(c.price), field), c.field.has_value());
    EXPECT_EQ(field.raw, c.field ? *c.field * Currency::kScale : -7);
  }
}

}  // namespace
