// Date and time normaliser for the date fields: short typed forms (a day, a
// month and day, six or eight digits, an era date, a time) become one
// canonical text, and only valid dates pass.
//
// Recognition follows the Japanese locale: year, month, day order with "/",
// "-" or single spaces between them; a one- or two-digit year 00-29 is 20xx,
// 30-99 is 19xx; era marks M T S H R (either case) or 明治 大正 昭和 平成 令和
// (the eras of ICU's Japanese calendar, eras.hpp), with 元 for the first
// year, and an era date must lie inside its era; a month
// and day written with 月 and 日, optionally after a year with 年; times as
// h:m or h:m:s (24-hour clock); a date and a time separated by a space. Two
// numbers alone read as month and day of the current year, else as a year
// and month. A string of digits alone is never a date here: the normaliser's
// own digit rules deal with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dates {

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The local date of the system clock, or the date a ScopedToday has set.
Ymd Today();
// Today as the date boxes show it: "yyyy/mm/dd".
std::string TodayText();

// Makes Today() return a fixed date while it lives (for tests of any code that
// normalises dates). Not for use from several threads.
class ScopedToday {
 public:
  explicit ScopedToday(const Ymd& today);
  ~ScopedToday();
  ScopedToday(const ScopedToday&) = delete;
  ScopedToday& operator=(const ScopedToday&) = delete;

 private:
  bool hadPrevious_;
  Ymd previous_;
};

// What a recognised text holds.
struct DateTimeValue {
  bool hasDate = false;
  bool hasTime = false;
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0;
};

// The recognition service the normaliser relies on. `today` supplies the year
// where the text gives none.
bool Recognise(std::string_view text, const Ymd& today, DateTimeValue& value);

// How the normaliser read its text, for callers that need more than the flag.
struct NormalizeDetail {
  // The text was a time without a date: the date of the result is the zero
  // date 1899/12/30, not a date the user typed. Date fields refuse this.
  bool timeOnly = false;
};

}  // namespace dates

// Normalises `text` by mode: 1 "yyyy/mm/dd", 2 "hh:nn:ss", 3 "yyyy/mm/dd
// hh:nn:ss", 4 "yyyy/mm". True with the canonical text in `result`; false
// with an empty result when the text is not valid (or the year is outside
// 1899-9999). A mode outside 1 to 4 gives false and leaves `result` alone.
// `text` and `result` may be the same variable.
bool Fnc_NormalizeDateTime(const std::string& text, std::string& result, int16_t mode);
bool Fnc_NormalizeDateTime(const std::string& text, std::string& result, int16_t mode,
                           dates::NormalizeDetail& detail);
