/*
 * Turns typed text into canonical dates and times. Text is decoded to UTF-32 first, so positions
 * and lengths count characters. Run asks the recogniser whether the whole text is already a date
 * or time; if not, it cuts the text by mode into a candidate such as "2025/12/5" without judging
 * its numbers. The candidate then passes through the same recogniser, which checks ranges,
 * calendar and eras, before it is formatted. Missing parts come from the current day, which is the
 * clock's or an override held in one shared static.
 */
#include "common/dates/dates.hpp"

#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "common/dates/eras.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/codepage/utf8.hpp"

namespace dates {
namespace {

std::optional<Ymd>& TodayOverride() {
  static std::optional<Ymd> today;
  return today;
}

// ---- Text as a sequence of characters ----

using Text = std::u32string;
using View = std::u32string_view;

// Characters `start` (from 1) to start + count - 1, as far as there are any.
Text Mid(View s, std::size_t start, std::size_t count) {
  // Too short a text gives an empty piece instead of an exception from substr; the recogniser then
  // refuses the candidate, as with "H31//".
  if (start - 1 >= s.size()) return {};
  return Text(s.substr(start - 1, count));
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

bool AllDigits(View s) {
  if (s.empty()) return false;
  for (char32_t c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// Expects digits only. The callers check that and allow at most four, so int cannot overflow.
int ToInt(View s) {
  int v = 0;
  for (char32_t c : s) v = v * 10 + static_cast<int>(c - U'0');
  return v;
}

// Empty parts are kept: "5/" gives "5" and "", and empty text gives one empty part. The parts
// point into the characters of `s` and must not outlive them.
std::vector<View> Split(View s, char32_t sep) {
  std::vector<View> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    if (at == View::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, at - start));
    start = at + 1;
  }
}

Text Pad(int value, int width) {
  Text digits;
  for (char c : std::to_string(value)) digits += static_cast<char32_t>(c);
  while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), U'0');
  return digits;
}

// ---- Calendar ----

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must be 1 to 12; ValidDate tests it before calling.
int DaysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d) {
  return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// One integer that sorts like the calendar: 2019/5/1 gives (2019 * 100 + 5) * 100 + 1 = 20190501.
int DateKey(int y, int m, int d) { return (y * 100 + m) * 100 + d; }

// The eras as the recogniser reads them: mark and name as characters.
struct EraText {
  Text mark;  // one letter, or empty
  Text name;
  int startKey;  // first day, yyyymmdd
};

// Keeps the order of Eras(), which EraDate needs because an era ends where the next entry starts.
// Entries without a name are left out, since an empty name would match the start of every text in
// ReadEraMark.
const std::vector<EraText>& EraTexts() {
  static const std::vector<EraText> eras = [] {
    std::vector<EraText> out;
    for (const Era& era : Eras()) {
      EraText e{{}, {}, DateKey(era.start.year, era.start.month, era.start.day)};
      if (!utf8::Decode(era.mark, e.mark) || !utf8::Decode(era.name, e.name) || e.name.empty()) continue;
      out.push_back(std::move(e));
    }
    return out;
  }();
  return eras;
}

// An era mark (either case) or name at the start of `s`: its index, and the
// characters it takes.
std::optional<int> ReadEraMark(View s, std::size_t& length) {
  if (s.empty()) return std::nullopt;
  char32_t c = s[0];
  if (c >= U'a' && c <= U'z') c -= 32;
  const std::vector<EraText>& eras = EraTexts();
  for (std::size_t i = 0; i < eras.size(); ++i) {
    if (eras[i].mark.size() == 1 && c == eras[i].mark[0]) {
      length = 1;
      return static_cast<int>(i);
    }
    if (s.substr(0, eras[i].name.size()) == eras[i].name) {
      length = eras[i].name.size();
      return static_cast<int>(i);
    }
  }
  return std::nullopt;
}

// An era year: one or two digits from 1, or 元 for the first year.
bool ReadEraYear(View s, int& year) {
  if (s == U"元") {
    year = 1;
    return true;
  }
  if (!AllDigits(s) || s.size() > 2) return false;
  year = ToInt(s);
  return year >= 1;
}

// H31 gives 1989 + 31 - 1 = 2019. With 4/30 the key 20190430 is below 20190501, where the next era
// starts, and passes; with 5/1 it is refused. The last era has no upper limit here.
bool EraDate(int era, int eraYear, int m, int d, int& year) {
  const std::vector<EraText>& eras = EraTexts();
  const auto i = static_cast<std::size_t>(era);
  year = eras[i].startKey / 10000 + eraYear - 1;
  if (!ValidDate(year, m, d)) return false;
  const int key = DateKey(year, m, d);
  if (key < eras[i].startKey) return false;
  return i + 1 == eras.size() || key < eras[i + 1].startKey;
}

// A year of one to four digits; one or two digits go through the window.
bool ReadYear(View s, int& year) {
  if (!AllDigits(s) || s.size() > 4) return false;
  year = ToInt(s);
  // 29 becomes 2029 and 30 becomes 1930. Longer texts are taken as they are, so "0024" is the year
  // 24, which ValidDate refuses.
  if (s.size() <= 2) year += year < 30 ? 2000 : 1900;
  return true;
}

bool ReadSmall(View s, int& v) {
  if (!AllDigits(s) || s.size() > 2) return false;
  v = ToInt(s);
  return true;
}

// ---- Date forms ----

bool SetDate(DateTimeValue& out, int y, int m, int d) {
  // Checks before writing, so a refused attempt leaves `out` unchanged and another form can be
  // tried on it.
  if (!ValidDate(y, m, d)) return false;
  out.hasDate = true;
  out.year = y;
  out.month = m;
  out.day = d;
  return true;
}

// [year 年 | era year 年] month 月 day 日
bool ReadKanjiDate(View s, const Ymd& today, DateTimeValue& out) {
  if (s.empty() || s.back() != U'日') return false;
  const std::size_t monthMark = s.find(U'月');
  if (monthMark == View::npos) return false;
  int m = 0, d = 0;
  // 日 is the last character, so 月 lies before it and the length cannot drop below zero: in "5月1日"
  // it is 4 - 1 - 2 = 1.
  if (!ReadSmall(s.substr(monthMark + 1, s.size() - monthMark - 2), d)) return false;
  const View before = s.substr(0, monthMark);
  const std::size_t yearMark = before.find(U'年');
  if (yearMark == View::npos) {
    return ReadSmall(before, m) && SetDate(out, today.year, m, d);
  }
  if (!ReadSmall(before.substr(yearMark + 1), m)) return false;
  const View yearText = before.substr(0, yearMark);
  std::size_t markLength = 0;
  if (const auto era = ReadEraMark(yearText, markLength)) {
    int eraYear = 0, y = 0;
    return ReadEraYear(yearText.substr(markLength), eraYear) && EraDate(*era, eraYear, m, d, y) &&
           SetDate(out, y, m, d);
  }
  int y = 0;
  return ReadYear(yearText, y) && SetDate(out, y, m, d);
}

// era year / month / day, or era year / month (the first day)
bool ReadEraDate(View s, DateTimeValue& out) {
  std::size_t markLength = 0;
  const auto era = ReadEraMark(s, markLength);
  if (!era) return false;
  const View rest = s.substr(markLength);
  // With two parts d stays 1: "R1/5" is 2019/5/1, but "H1/1" is refused because 1989/1/1 lies
  // before that era's first day.
  for (char32_t sep : {U'/', U'-'}) {
    const std::vector<View> parts = Split(rest, sep);
    if (parts.size() != 2 && parts.size() != 3) continue;
    int eraYear = 0, m = 0, d = 1, y = 0;
    if (!ReadEraYear(parts[0], eraYear) || !ReadSmall(parts[1], m)) return false;
    if (parts.size() == 3 && !ReadSmall(parts[2], d)) return false;
    return EraDate(*era, eraYear, m, d, y) && SetDate(out, y, m, d);
  }
  return false;
}

// year sep month sep day; month sep day of this year, else year sep month
bool ReadNumericDate(View s, const Ymd& today, DateTimeValue& out) {
  // The first separator found decides alone, so "2024/5-1" splits at "/" and fails on "5-1".
  for (char32_t sep : {U'/', U'-', U' '}) {
    if (s.find(sep) == View::npos) continue;
    const std::vector<View> parts = Split(s, sep);
    int y = 0, m = 0, d = 0;
    if (parts.size() == 3) {
      return ReadYear(parts[0], y) && ReadSmall(parts[1], m) && ReadSmall(parts[2], d) &&
             SetDate(out, y, m, d);
    }
    // "12/5" is December 5 of this year; "24/5" fails as month 24 and becomes 2024/5/1. Two
    // numbers with a space are refused, which leaves "5 9" to mode 3 as day 5, 9 o'clock.
    if (parts.size() == 2 && sep != U' ') {
      int a = 0, b = 0;
      if (ReadSmall(parts[0], a) && ReadSmall(parts[1], b) && SetDate(out, today.year, a, b)) {
        return true;
      }
      return ReadYear(parts[0], y) && ReadSmall(parts[1], m) && SetDate(out, y, m, 1);
    }
    return false;
  }
  return false;
}

bool ReadDate(View s, const Ymd& today, DateTimeValue& out) {
  return ReadKanjiDate(s, today, out) || ReadEraDate(s, out) || ReadNumericDate(s, today, out);
}

// h:m or h:m:s, one or two digits each, 24-hour clock
bool ReadTime(View s, DateTimeValue& out) {
  const std::vector<View> parts = Split(s, U':');
  if (parts.size() != 2 && parts.size() != 3) return false;
  int h = 0, m = 0, sec = 0;
  if (!ReadSmall(parts[0], h) || !ReadSmall(parts[1], m)) return false;
  if (parts.size() == 3 && !ReadSmall(parts[2], sec)) return false;
  if (h > 23 || m > 59 || sec > 59) return false;
  out.hasTime = true;
  out.hour = h;
  out.minute = m;
  out.second = sec;
  return true;
}

// The cut into date and time comes last and at the last space, because a date may hold spaces
// itself: "2024 5 1 9:30" leaves "2024 5 1". `value` changes only on success.
bool RecogniseText(View text, const Ymd& today, DateTimeValue& value) {
  const View s = text::Trim(text);
  if (s.empty()) return false;
  DateTimeValue v;
  if (ReadTime(s, v) || ReadDate(s, today, v)) {
    value = v;
    return true;
  }
  const std::size_t space = s.rfind(U' ');
  if (space == View::npos) return false;
  v = DateTimeValue{};
  if (ReadDate(text::Trim(s.substr(0, space)), today, v) && ReadTime(text::Trim(s.substr(space + 1)), v)) {
    value = v;
    return true;
  }
  return false;
}

// ---- The normaliser ----

struct Normaliser {
  // Held for the whole run, so the day cannot change between building a candidate and checking it.
  Ymd today;

  bool Recognised(View t, DateTimeValue* v = nullptr) const {
    DateTimeValue tmp;
    const bool ok = RecogniseText(t, today, tmp);
    if (ok && v != nullptr) *v = tmp;
    return ok;
  }

  Text FormatDate(const DateTimeValue& v) const {
    if (!v.hasDate) return U"1899/12/30";  // the zero date of a time alone
    return Pad(v.year, 4) + U"/" + Pad(v.month, 2) + U"/" + Pad(v.day, 2);
  }
  Text FormatTime(const DateTimeValue& v) const {
    return Pad(v.hour, 2) + U":" + Pad(v.minute, 2) + U":" + Pad(v.second, 2);
  }

  // The digit rules of the date mode. `eraSource` is the text whose characters
  // form an era date; empty when the era rule does not apply.
  Text DateCandidate(View t, std::optional<View> eraSource, bool dayMustBeNumber) const {
    // Cuts by position: "H310415" gives "H31/04/15". In mode 3 the source is the whole "H310415
    // 1", whose first seven characters are enough.
    if (eraSource && !eraSource->empty() && !IsDigit((*eraSource)[0])) {
      const View e = *eraSource;
      return Mid(e, 1, 3) + U"/" + Mid(e, 4, 2) + U"/" + Mid(e, 6, 2);
    }
    const Text year = Pad(today.year, 4);
    // The length picks the form. On 2025/12/14, "5" gives "2025/12/5" and "0501" gives
    // "2025/05/01"; "240501" gives "24/05/01", whose year still goes through the two-digit window.
    // Other lengths give empty text, which is not recognised.
    switch (t.size()) {
      case 1:
      case 2:
        if (dayMustBeNumber && !AllDigits(t)) return {};
        return year + U"/" + Pad(today.month, 2) + U"/" + Text(t);
      case 4:
        return year + U"/" + Mid(t, 1, 2) + U"/" + Mid(t, 3, 2);
      case 6:
        return Mid(t, 1, 2) + U"/" + Mid(t, 3, 2) + U"/" + Mid(t, 5, 2);
      case 8:
        return Mid(t, 1, 4) + U"/" + Mid(t, 5, 2) + U"/" + Mid(t, 7, 2);
      default:
        return {};
    }
  }

  // Cuts from the left and ignores what follows the sixth character: "9" gives "9:00:00",
  // "1234567" gives "12:34:56", and "930" becomes "93:0:00", which fails on its hour.
  static Text TimeCandidate(View t) {
    Text c = t.empty() ? Text(U"00") : Mid(t, 1, 2);
    c += t.size() >= 3 ? U":" + Mid(t, 3, 2) : Text(U":00");
    c += t.size() >= 5 ? U":" + Mid(t, 5, 2) : Text(U":00");
    return c;
  }

  // Adds the first day in the style of the text. Separators are looked for before the cut by
  // position, so "令和6年5月" gets "1日" instead of being cut after three characters; "H3104" becomes
  // "H31/04/1".
  static Text MonthCandidate(View t, const Ymd& today) {
    if (t.find(U'/') != View::npos) return Text(t) + U"/1";
    if (t.find(U'-') != View::npos) return Text(t) + U"-1";
    if (t.find(U'月') != View::npos) return Text(t) + U"1日";
    if (t.find(U' ') != View::npos) return Text(t) + U" 1";
    if (!t.empty() && !IsDigit(t[0])) return Mid(t, 1, 3) + U"/" + Mid(t, 4, 2) + U"/1";
    switch (t.size()) {
      case 4:
        return Mid(t, 1, 2) + U"/" + Mid(t, 3, 2) + U"/1";
      case 6:
        return Mid(t, 1, 4) + U"/" + Mid(t, 5, 2) + U"/1";
      case 1:
      case 2:
        return Pad(today.year, 4) + U"/" + Text(t) + U"/1";
      default:
        return {};
    }
  }

  // The date and time candidates for mode 3 when the whole text is no date.
  void DateTimeCandidates(View t, Text& date, Text& time) const {
    const std::vector<View> parts = Split(t, U' ');
    View datePart, timePart;
    // Declared out here because datePart points into its characters until the end of the method.
    Text joined;
    if (parts.size() == 2) {
      datePart = text::Trim(parts[0]);
      timePart = text::Trim(parts[1]);
    } else if (parts.size() == 3 || parts.size() == 4) {
      for (std::size_t i = 0; i + 1 < parts.size(); ++i) joined += Text(parts[i]) + U" ";
      datePart = text::Trim(View(joined));
      timePart = text::Trim(parts.back());
    } else {
      return;
    }
    if (Recognised(datePart)) {
      date = Text(datePart);
    } else {
      date = DateCandidate(datePart, parts.size() == 2 ? std::optional<View>(t) : std::nullopt,
                           /*dayMustBeNumber=*/false);
    }
    time = Recognised(timePart) ? Text(timePart) : TimeCandidate(timePart);
  }

  // On false, `result` and `detail` may already be filled; Fnc_NormalizeDateTime clears both.
  bool Run(View t, int mode, Text& result, NormalizeDetail& detail) const {
    Text date, time;
    DateTimeValue whole;
    if (Recognised(t, &whole)) {
      if (mode == 4) {
        // A short text is completed rather than taken as recognised: "12/5" was read as December 5
        // of this year, while "12/5/1" gives 2012/05.
        date = t.size() > 5 ? FormatDate(whole) : Text(t) + U"/1";
      } else {
        date = FormatDate(whole);
        time = FormatTime(whole);
      }
      detail.timeOnly = mode != 2 && !whole.hasDate;
    } else if (mode == 1) {
      date = DateCandidate(t, t, /*dayMustBeNumber=*/true);
    } else if (mode == 2) {
      time = TimeCandidate(t);
    } else if (mode == 3) {
      DateTimeCandidates(t, date, time);
    } else {
      date = MonthCandidate(t, today);
    }

    DateTimeValue d, h;
    const bool dateOk = mode != 2 && Recognised(date, &d);
    const bool timeOk = (mode == 2 || mode == 3) && Recognised(time, &h);
    // In mode 3 the date part can itself be a time: "9:30 10:00" gives "1899/12/30 10:00:00".
    if (dateOk && !d.hasDate) detail.timeOnly = true;
    switch (mode) {
      case 1:
        if (!dateOk) return false;
        result = FormatDate(d);
        break;
      case 2:
        if (!timeOk) return false;
        result = FormatTime(h);
        return true;  // a time lies on the zero date, inside the year range
      case 3:
        if (!dateOk || !timeOk) return false;
        result = FormatDate(d) + U" " + FormatTime(h);
        break;
      default:
        if (!dateOk) return false;
        result = FormatDate(d).substr(0, 7);
        break;
    }
    // M31 gives 1868 + 31 - 1 = 1898, which passes the recogniser but is refused here.
    const int year = d.hasDate ? d.year : 1899;
    return year >= 1899 && year <= 9999;
  }
};

}  // namespace

Ymd Today() {
  if (TodayOverride()) return *TodayOverride();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Ymd{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string TodayText() {
  const Ymd today = Today();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", today.year, today.month, today.day);
  return buffer;
}

// The initialisers read the old override before the body replaces it. hadPrevious_ is needed
// because previous_ is a zero date when there was none.
ScopedToday::ScopedToday(const Ymd& today)
    : hadPrevious_(TodayOverride().has_value()), previous_(TodayOverride().value_or(Ymd{})) {
  TodayOverride() = today;
}

// Restores what the constructor found, so nested objects must end in reverse order, as nested
// scopes do.
ScopedToday::~ScopedToday() {
  if (hadPrevious_) {
    TodayOverride() = previous_;
  } else {
    TodayOverride().reset();
  }
}

bool Recognise(std::string_view text, const Ymd& today, DateTimeValue& value) {
  std::u32string t;
  return utf8::Decode(text, t) && RecogniseText(t, today, value);
}

}  // namespace dates

bool Fnc_NormalizeDateTime(const std::string& text, std::string& result, int16_t mode,
                           dates::NormalizeDetail& detail) {
  // Reset before the mode is checked, so a bad mode clears `detail` although it leaves `result`
  // alone.
  detail = dates::NormalizeDetail{};
  if (mode < 1 || mode > 4) return false;
  try {
    std::u32string t;  // read completely before `result`, which may be `text`, changes
    const bool decoded = utf8::Decode(text, t);
    std::u32string out;
    const dates::Normaliser normaliser{dates::Today()};
    if (!decoded || !normaliser.Run(text::Trim(dates::View(t)), mode, out, detail)) {
      result.clear();
      detail = dates::NormalizeDetail{};
      return false;
    }
    result = utf8::Encode(out);
    return true;
  } catch (...) {
    result.clear();
    detail = dates::NormalizeDetail{};
    return false;
  }
}

bool Fnc_NormalizeDateTime(const std::string& text, std::string& result, int16_t mode) {
  dates::NormalizeDetail detail;
  return Fnc_NormalizeDateTime(text, result, mode, detail);
}
