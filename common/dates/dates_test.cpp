/*
 * Checks the normaliser through its public function, mostly with tables of typed text, mode and
 * expected text. Each table runs under a ScopedToday, because short forms take their year or month
 * from the current day and would otherwise change with the clock. Separate tests cover a bad mode,
 * one variable used for input and output, the report of a time without a date, and nested fixed
 * days.
 */
#include "common/dates/dates.hpp"

#include <gtest/gtest.h>

namespace {

// A December day in a common year: the month has a day 31, but the year has no February 29.
constexpr dates::Ymd kToday{2025, 12, 14};

struct Case {
  const char* text;
  int16_t mode;
  const char* result;  // nullptr: not valid
};

void CheckAll(const std::vector<Case>& cases, const dates::Ymd& today) {
  dates::ScopedToday fixed(today);
  for (const Case& c : cases) {
    // A leftover value, so that a failing call must be seen to empty it.
    std::string result = "stale";
    const bool ok = Fnc_NormalizeDateTime(c.text, result, c.mode);
    EXPECT_EQ(ok, c.result != nullptr) << "mode " << c.mode << " \"" << c.text << "\"";
    EXPECT_EQ(result, c.result ? c.result : "") << "mode " << c.mode << " \"" << c.text << "\"";
  }
}

TEST(NormalizeDateTime, DateMode) {
  // "R081220" is cut to "R08/12/20" and gives 2019 + 8 - 1 = 2026. "H01/01/07" lies one day before
  // its era and fails, while "S64/1/7" names the same day in the era before and passes.
  CheckAll({
      {"5", 1, "2025/12/05"},
      {" 5 ", 1, "2025/12/05"},
      {"31", 1, "2025/12/31"},
      {"32", 1, nullptr},
      {"1a", 1, nullptr},
      {"0229", 1, nullptr},
      {"0501", 1, "2025/05/01"},
      {"240501", 1, "2024/05/01"},
      {"991231", 1, "1999/12/31"},
      {"300101", 1, "1930/01/01"},
      {"290101", 1, "2029/01/01"},
      {"20240501", 1, "2024/05/01"},
      {"2024/5/1", 1, "2024/05/01"},
      {"2024-05-01", 1, "2024/05/01"},
      {"2024 5 1", 1, "2024/05/01"},
      {"24/5/1", 1, "2024/05/01"},
      {"2024/5/1 9:30", 1, "2024/05/01"},
      {"2024年5月1日", 1, "2024/05/01"},
      {"5月1日", 1, "2025/05/01"},
      {"2025/02/30", 1, nullptr},
      {"2025/13/01", 1, nullptr},
      {"2024/5-1", 1, nullptr},
      {"H310415", 1, "2019/04/15"},
      {"h31/4/15", 1, "2019/04/15"},
      {"H31/04/30", 1, "2019/04/30"},
      {"H31/05/01", 1, nullptr},  // Reiwa had begun
      {"H32/01/01", 1, nullptr},
      {"H01/01/07", 1, nullptr},  // still Showa
      {"S64/1/7", 1, "1989/01/07"},
      {"R010501", 1, "2019/05/01"},
      {"R081220", 1, "2026/12/20"},
      {"r081220", 1, "2026/12/20"},
      {"R8/12/20", 1, "2026/12/20"},
      {"R6/5/1", 1, "2024/05/01"},
      {"r1/4/30", 1, nullptr},
      {"T01/07/30", 1, "1912/07/30"},
      {"平成31年4月15日", 1, "2019/04/15"},
      {"令和元年5月1日", 1, "2019/05/01"},
      {"令和6/12/1", 1, "2024/12/01"},
      {"M32/1/1", 1, "1899/01/01"},
      {"M31/12/31", 1, nullptr},  // a valid date, but before 1899
      {"17000101", 1, nullptr},
      {"1234567", 1, nullptr},
      {"12345", 1, nullptr},
      {"", 1, nullptr},
      {"X", 1, nullptr},
      {"9:30", 1, "1899/12/30"},
  }, kToday);
  // The same short texts under other days: 2024 is a leap year and March has 31 days, but November
  // in the next call has 30.
  CheckAll({{"0229", 1, "2024/02/29"}, {"31", 1, "2024/03/31"}}, {2024, 3, 1});
  CheckAll({{"31", 1, nullptr}}, {2025, 11, 3});
}

TEST(NormalizeDateTime, TimeDateTimeAndMonthModes) {
  // Mode 3 needs both halves, so "20240501" alone fails, while "2024/5/1" is recognised whole and
  // brings the time 00:00:00 with it. In mode 4, "13" is tried as a month of 2025 and fails.
  CheckAll({
      {"", 2, "00:00:00"},
      {"9", 2, "09:00:00"},
      {"0930", 2, "09:30:00"},
      {"093015", 2, "09:30:15"},
      {"1234567", 2, "12:34:56"},
      {"930", 2, nullptr},
      {"25", 2, nullptr},
      {"23:59:59", 2, "23:59:59"},
      {"24:00", 2, nullptr},
      {"2024/5/1", 2, "00:00:00"},

      {"2024/5/1", 3, "2024/05/01 00:00:00"},
      {"9:30", 3, "1899/12/30 09:30:00"},
      {"2024/5/1 9:30", 3, "2024/05/01 09:30:00"},
      {"20240501 0930", 3, "2024/05/01 09:30:00"},
      {"2024/5/1 0930", 3, "2024/05/01 09:30:00"},
      {"H310415 1", 3, "2019/04/15 01:00:00"},
      {"5 9", 3, "2025/12/05 09:00:00"},
      {"2024 5 1 0930", 3, "2024/05/01 09:30:00"},
      {"20240501", 3, nullptr},
      {"", 3, nullptr},
      {"a b c d e", 3, nullptr},

      {"24/5", 4, "2024/05"},
      {"2024/5", 4, "2024/05"},
      {"2024-5", 4, "2024/05"},
      {"2024 5", 4, "2024/05"},
      {"5月", 4, "2025/05"},
      {"2024年5月", 4, "2024/05"},
      {"H3104", 4, "2019/04"},
      {"2404", 4, "2024/04"},
      {"202404", 4, "2024/04"},
      {"5", 4, "2025/05"},
      {"13", 4, nullptr},
      {"202", 4, nullptr},
      {"", 4, nullptr},
  }, kToday);
}

TEST(NormalizeDateTime, ModeOutsideRangeLeavesResult) {
  std::string result = "kept";
  // 5 and 0 lie just outside the range of modes. Unlike invalid text, they must not empty the
  // result.
  EXPECT_FALSE(Fnc_NormalizeDateTime("2024/5/1", result, 5));
  EXPECT_EQ(result, "kept");
  EXPECT_FALSE(Fnc_NormalizeDateTime("2024/5/1", result, 0));
  EXPECT_EQ(result, "kept");
}

TEST(NormalizeDateTime, TextAndResultMayBeOneVariable) {
  dates::ScopedToday fixed(kToday);
  std::string field = "240501";
  EXPECT_TRUE(Fnc_NormalizeDateTime(field, field, 1));
  EXPECT_EQ(field, "2024/05/01");
  // The failing path has to empty the shared variable too.
  field = "nonsense";
  EXPECT_FALSE(Fnc_NormalizeDateTime(field, field, 1));
  EXPECT_EQ(field, "");
}

// A time typed into a date field normalises to the zero date; the detail
// lets the field tell this from a date the user typed.
TEST(NormalizeDateTime, TimeInADateFieldIsReported) {
  dates::ScopedToday fixed(kToday);
  // "1899/12/30" and "9:30" give the same result in mode 1, so only the flag tells them apart.
  // Mode 2 asks for a time and reports nothing.
  struct Case { const char* text; int16_t mode; bool timeOnly; } cases[] = {
      {"9:30", 1, true}, {"12:30:00", 1, true}, {"9:30 10:00", 3, true},
      {"1899/12/30", 1, false}, {"5", 1, false}, {"2024/5/1 9:30", 3, false},
      {"9:30", 2, false},
  };
  for (const auto& c : cases) {
    dates::NormalizeDetail detail;
    std::string result;
    ASSERT_TRUE(Fnc_NormalizeDateTime(c.text, result, c.mode, detail)) << c.text;
    EXPECT_EQ(detail.timeOnly, c.timeOnly) << c.text;
  }
}

TEST(NormalizeDateTime, TodayComesFromTheClockUnlessFixed) {
  const dates::Ymd real = dates::Today();
  {
    dates::ScopedToday fixed(kToday);
    EXPECT_EQ(dates::Today().year, 2025);
    {
      // The end of this inner object must bring back the outer day, not the clock.
      dates::ScopedToday inner({2024, 3, 1});
      EXPECT_EQ(dates::Today().month, 3);
    }
    EXPECT_EQ(dates::Today().month, 12);
  }
  EXPECT_EQ(dates::Today().year, real.year);
  EXPECT_GE(real.year, 2024);
}

}  // namespace
