/*
 * Pins down how fixed-point amounts are read from text, written back and converted to and from
 * whole numbers, mostly through tables of inputs and expected raw counts. The cases crowd around
 * the places where the arithmetic can go wrong: exact halves, both ends of the 64-bit range, and
 * the short path for up to 14 digits against the general one. Failure cases preload the output
 * with a marker value to show that a refused input leaves it alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "common/records/currency.hpp"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(Currency, ReadsDecimalTextExactly) {
  struct Case {
    const char* text;
    int64_t raw;
  };
  // 14 and 15 digits fall on either side of the short path's limit. The long run of zeros shows
  // that the range check looks at the value, not at the digit count.
  const Case numbers[] = {
      {"123", 1230000},
      {"  100  ", 1000000},
      {"-1.5", -15000},
      {"+0.0001", 1},
      {".5", 5000},
      {"5.", 50000},
      {"-0", 0},
      {"000000000000000000000000001", 10000},
      {"99999999999999", 999999999999990000},
      {"-00000000000042", -420000},
      {"123456789012345", 1234567890123450000},
      // More than four decimals: half to even on the fourth place.
      {"1.23455", 12346},
      {"1.23445", 12344},
      {"1.234450001", 12345},
      {"-1.23455", -12346},
      {"0.00005", 0},
      {"0.00015", 2},
      {"922337203685477.5807", kMax},
      {"922337203685477.58074999", kMax},
      {"-922337203685477.5808", kMin},
  };
  for (const Case& c : numbers) {
    // The marker differs from every expected value, so a result of 0, as for "-0" or "0.00005",
    // must really have been written.
    Currency value = Currency::FromRaw(-99);
    EXPECT_TRUE(ReadsAsNumber(c.text, value)) << c.text;
    EXPECT_EQ(value.raw, c.raw) << c.text;
  }

  // The explicit length keeps the NUL inside the string; built from the literal alone, it would
  // end at "12" and read as a number.
  const std::string notNumbers[] = {
      "", "   ", "A1", "1A", "1,000", "1e3", "+", "-", ".", "1.2.3", "1 2", "--1", "+-1",
      "- 1", "\t1", "１２", std::string("12\0", 3),
      "922337203685477.5808",    // one above the range
      "922337203685477.58075",   // rounds to one above the range
      "-922337203685477.5809",
      "99999999999999999999999999",
  };
  for (const std::string& text : notNumbers) {
    Currency value = Currency::FromRaw(-99);
    EXPECT_FALSE(ReadsAsNumber(text, value)) << text;
    EXPECT_EQ(value.raw, -99) << text;
  }
}

// Commas are dropped wherever they stand, so "1,0,0" reads as 100, while "," leaves an empty text,
// which is no number.
TEST(Currency, GroupedNumbersLoseTheirCommasFirst) {
  const std::pair<const char*, int64_t> numbers[] = {
      {"1,234.57", 12345700}, {" -1,000 ", -10000000}, {"1,0,0", 1000000}, {"1000", 10000000}};
  for (const auto& [text, raw] : numbers) {
    Currency value;
    EXPECT_TRUE(ReadsAsGroupedNumber(text, value)) << text;
    EXPECT_EQ(value.raw, raw) << text;
  }
  for (const char* text : {",", "", "1,000A", "１,０００"}) {
    Currency value = Currency::FromRaw(-99);
    EXPECT_FALSE(ReadsAsGroupedNumber(text, value)) << text;
    EXPECT_EQ(value.raw, -99) << text;
  }
}

// Besides the exact text, each value must survive a round trip through the reader, including the
// lowest one, whose magnitude exceeds the largest positive value.
TEST(Currency, WritesPlainDecimalTextThatReadsBack) {
  struct Case {
    int64_t raw;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},           {12340000, "1234"},  {-125000, "-12.5"},
      {1, "0.0001"},      {10, "0.001"},       {-1, "-0.0001"},
      {kMax, "922337203685477.5807"},          {kMin, "-922337203685477.5808"},
  };
  for (const Case& c : cases) {
    Currency value = Currency::FromRaw(c.raw);
    EXPECT_EQ(value.ToText(), c.text);
    Currency back;
    ASSERT_TRUE(ReadsAsNumber(value.ToText(), back));
    EXPECT_EQ(back, value);
  }
}

TEST(Currency, IntegerConversions) {
  Currency c;
  ASSERT_TRUE(Currency::FromInteger(123, c));
  EXPECT_EQ(c.raw, 1230000);
  ASSERT_TRUE(Currency::FromInteger(-922337203685477, c));
  EXPECT_EQ(c.raw, -9223372036854770000);
  // 922337203685478 x 10000 is past the 64-bit range, and `c` must still hold the result of the
  // call before.
  EXPECT_FALSE(Currency::FromInteger(922337203685478, c));
  EXPECT_EQ(c.raw, -9223372036854770000);

  struct Case {
    int64_t raw;
    int64_t whole;
  };
  // Both ends of the range round outward to 922337203685478 in magnitude, a whole number that
  // FromInteger refuses, so the two conversions are not inverses there.
  const Case rounding[] = {{25000, 2}, {35000, 4}, {-25000, -2}, {-35000, -4}, {25001, 3},
                           {-25001, -3}, {4999, 0}, {kMax, 922337203685478}, {kMin, -922337203685478}};
  for (const Case& r : rounding) EXPECT_EQ(Currency::FromRaw(r.raw).ToInteger(), r.whole) << r.raw;

  EXPECT_LT(Currency::FromRaw(-1), Currency::FromRaw(0));
}

}  // namespace

TEST(Currency, ReadsBoxTextWithThousandsCommas) {
  Currency value;
  ASSERT_TRUE(ReadsAsGroupedNumber("1,234.57", value));
  EXPECT_EQ(value.raw, 12345700);
  ASSERT_TRUE(ReadsAsGroupedNumber(" -1,000 ", value));
  EXPECT_EQ(value.raw, -10000000);
  EXPECT_FALSE(ReadsAsNumber("1,234", value)) << "the plain rule still refuses commas";
  // One marker serves both refusals below; neither may change it.
  value = Currency::FromRaw(7);
  EXPECT_FALSE(ReadsAsGroupedNumber(",", value));
  EXPECT_FALSE(ReadsAsGroupedNumber("1,2x", value));
  EXPECT_EQ(value.raw, 7);
}
