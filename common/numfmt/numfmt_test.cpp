#include "common/numfmt/numfmt.hpp"

#include <gtest/gtest.h>

namespace {

struct Row {
  numfmt::Number value;
  int16_t width, decimals, comma, mode;
  const char* fill;
  int16_t showPoint;
  const char* text;  // without the spaces put in front
  int spaces;
  bool ok;
};

void Check(const Row& r, int line) {
  std::string result = "stale";
  const bool ok = Fnc_FormatNumber(r.value, r.width, r.decimals, r.comma, r.mode, r.fill,
                                   r.showPoint, result);
  EXPECT_EQ(ok, r.ok) << "row at line " << line;
  const std::string expected = r.ok ? std::string(static_cast<std::size_t>(r.spaces), ' ') + r.text : "";
  EXPECT_EQ(result, expected) << "row at line " << line;
}

#define ROW(...) std::make_pair(Row{__VA_ARGS__}, __LINE__)

// The worked examples of the formatting rules, row by row.
TEST(FormatNumber, WorkedExamples) {
  const std::pair<Row, int> rows[] = {
      ROW(1234567, 11, 0, 1, 0, "0", 0, "1,234,567", 2, true),
      ROW(1234.5, 10, 0, 1, 5, " ", 0, "1,235", 5, true),
      ROW(1234.4, 10, 0, 1, 5, " ", 0, "1,234", 5, true),
      ROW(-1234.5, 10, 0, 1, 5, " ", 0, "-1,235", 4, true),
      ROW(2.01, 8, 1, 0, 1, " ", 0, "2.1", 5, true),
      ROW(2.01, 8, 1, 0, 2, " ", 0, "2  ", 5, true),
      ROW(1.5, 8, 2, 0, 0, "0", 0, "1.50", 4, true),
      ROW(1.5, 8, 2, 0, 0, " ", 0, "1.5 ", 4, true),
      ROW(3, 6, 2, 0, 0, " ", 0, "3   ", 2, true),
      ROW(3, 6, 2, 0, 0, " ", 1, "3.  ", 2, true),
      ROW(9.96, 6, 1, 0, 5, "0", 0, "10.0", 2, true),
      ROW(9.96, 6, 1, 0, 5, " ", 0, "10  ", 2, true),
      ROW(1.204, 8, 2, 0, 0, " ", 0, "1.2 ", 4, true),
      ROW(1234.5678, 12, 2, 1, 4, " ", 1, "1,234.57", 4, true),
      ROW(0, 5, 2, 0, 0, "0", 0, "0.00", 1, true),
      ROW(-99.5, 6, 0, 0, 5, " ", 0, "-100", 2, true),
      ROW(999999.5, 9, 0, 1, 5, " ", 0, "1,000,000", 0, true),
      ROW(-999999.5, 9, 0, 1, 5, " ", 0, "", 0, false),
      ROW(123456, 5, 0, 1, 0, " ", 0, "", 0, false),
      ROW("12a", 10, 0, 0, 0, " ", 0, "", 0, false),
      ROW(-1234567.891, 14, 2, 1, 5, "0", 0, "-1,234,567.89", 1, true),
  };
  for (const auto& [row, line] : rows) Check(row, line);
}

TEST(FormatNumber, SignsFillsAndModes) {
  const std::pair<Row, int> rows[] = {
      // A negative value cut to zero keeps its sign.
      ROW(-0.04, 8, 1, 0, 5, " ", 0, "-0  ", 4, true),
      // Mode 1 rounds up on any dropped digit; 10 and 0 cut off.
      ROW(2.01, 8, 1, 0, 10, "0", 0, "2.0", 5, true),
      ROW(2.09, 8, 1, 0, 0, "0", 0, "2.0", 5, true),
      ROW(2.05, 8, 1, 0, 6, "0", 0, "2.0", 5, true),
      ROW(2.06, 8, 1, 0, 6, "0", 0, "2.1", 5, true),
      ROW(-0.01, 8, 1, 0, 1, "0", 0, "-0.1", 4, true),
      // Zeros of the integer part never become the fill.
      ROW(100, 6, 0, 0, 0, "*", 0, "100", 3, true),
      ROW(100, 8, 2, 0, 0, "*", 0, "100.**", 2, true),
      // The fill is used only when it is one single-byte character.
      ROW(1.5, 8, 2, 0, 0, "00", 0, "1.5 ", 4, true),
      ROW(1.5, 8, 2, 0, 0, "０", 0, "1.5 ", 4, true),
      ROW(1.5, 8, 2, 0, 0, "", 0, "1.5 ", 4, true),
      ROW(1.5, 8, 2, 0, 0, "ｰ", 0, "1.5ｰ", 4, true),
      // With no decimals the point flag changes nothing.
      ROW(12, 4, 0, 0, 0, " ", 1, "12", 2, true),
      // Grouping with the sign in front of a full group.
      ROW(-123456, 8, 0, 1, 0, " ", 0, "-123,456", 0, true),
      ROW(-123, 8, 0, 1, 0, " ", 0, "-123", 4, true),
      // A negative count of decimals is refused.
      ROW(1, 8, -1, 0, 0, " ", 0, "", 0, false),
  };
  for (const auto& [row, line] : rows) Check(row, line);
}

// The value is read exactly: currency amounts and texts carry every digit,
// and a double is read with fifteen significant digits.
struct Amount {  // shaped like the data files' Currency
  static constexpr int64_t kScale = 10000;
  int64_t raw;
};

TEST(FormatNumber, ValuesAreReadAsExactDecimals) {
  const std::pair<Row, int> rows[] = {
      ROW(Amount{12345678}, 10, 4, 1, 0, "0", 1, "1,234.5678", 0, true),
      ROW(Amount{-5}, 8, 4, 0, 0, "0", 1, "-0.0005", 1, true),
      ROW(Amount{INT64_MIN}, 30, 0, 1, 1, " ", 0, "-922,337,203,685,478", 10, true),
      ROW("  -0012.3400 ", 8, 3, 0, 0, "0", 1, "-12.340", 1, true),
      ROW("+.5", 4, 1, 0, 0, " ", 1, "0.5", 1, true),
      ROW("12345678901234567890.123456789", 30, 8, 0, 5, " ", 0,
          "12345678901234567890.12345679", 1, true),
      ROW("1,234", 8, 0, 0, 0, " ", 0, "", 0, false),
      // A box's text with its thousands commas, every digit kept.
      ROW(numfmt::Number::Grouped(" 1,234.56789 "), 10, 4, 1, numfmt::kRoundHalfUp, "0", 1, "1,234.5679", 0, true),
      ROW(numfmt::Number::Grouped("-88.12499"), 8, 2, 0, numfmt::kRoundHalfUp, "0", 1, "-88.12", 2, true),
      ROW(numfmt::Number::Grouped("1,2a"), 8, 0, 0, 0, " ", 0, "", 0, false),
      ROW("1e3", 8, 0, 0, 0, " ", 0, "", 0, false),
      ROW(".", 8, 0, 0, 0, " ", 0, "", 0, false),
      ROW(1.15, 6, 1, 0, 5, " ", 0, "1.2", 3, true),     // not 1.149999...
      ROW(0.1 + 0.2, 6, 1, 0, 1, " ", 0, "0.3", 3, true),  // not 0.30000000000000004
      ROW(1e20, 25, 0, 1, 0, " ", 0, "100,000,000,000,000,000,000", 0, false),
      ROW(1e20, 27, 0, 1, 0, " ", 0, "100,000,000,000,000,000,000", 0, true),
      ROW(1.5e-7, 12, 7, 0, 5, "0", 0, "0.0000002", 3, true),
      ROW(-0.0, 3, 0, 0, 0, " ", 0, "0", 2, true),
  };
  for (const auto& [row, line] : rows) Check(row, line);
}

}  // namespace
