/*
 * Works out own slip numbers and derives the partner number from them. A running number is folded
 * into eight digits, while a dated one takes two steps: DenpyouNoPrefix finds the month, then
 * NextDenpyouNoOfPrefix reads the highest stored number and passes it trimmed to
 * NextSerialDenpyouNo. FillPartnerNo comes last, because it reads the own number already stored in
 * the header.
 */
#include "apps/slipentry/slip/numbering.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/dates/dates.hpp"
#include "common/records/kanri_map.hpp"
#include "common/search/slip_search.hpp"

namespace tavrel {

namespace slipentry {
namespace {

constexpr int64_t kMaxDenpyouNo = 99999999;

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A stored date "YYYYMMDD" that names a day of the calendar.
bool IsCalendarDate(std::string_view text) {
  // The digit check comes first so that std::stoi below cannot throw.
  if (text.size() != 8 || !AllDigits(text)) return false;
  const int y = std::stoi(std::string(text.substr(0, 4)));
  const unsigned m = static_cast<unsigned>(std::stoi(std::string(text.substr(4, 2))));
  const unsigned d = static_cast<unsigned>(std::stoi(std::string(text.substr(6, 2))));
  return std::chrono::year_month_day{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}.ok();
}

}  // namespace

bool Fnc_GetNewDenpyouNo(int32_t LngPara_SourceNo, Currency& CurPara_RetNo) {
  int64_t number = LngPara_SourceNo;
  // Taking 1 off before the remainder and adding it back keeps the result in 1 to 99999999:
  // 199999998 gives 99999999, not 0. Smaller numbers pass unchanged.
  if (number > kMaxDenpyouNo) number = (number - 1) % kMaxDenpyouNo + 1;
  return Currency::FromInteger(number, CurPara_RetNo);
}

bool DenpyouNoPrefix(int16_t kind, const Typ_DHead& head, std::string& prefix) {
  std::string date;
  if (kind == 1) {
    const dates::Ymd today = dates::Today();
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", today.year, today.month, today.day);
    date = text;
  } else if (kind == 2 || kind == 3) {
    const FixedText<8>& field = kind == 2 ? head.HacchuDate : head.NouhinDate;
    date = std::string(field.Bytes());
  } else {
    return false;
  }
  if (!IsCalendarDate(date)) return false;
  // Skips the century: "20240612" gives "2406". On a false return prefix keeps its old value.
  prefix = date.substr(2, 4);
  return true;
}

bool NextSerialDenpyouNo(const std::string& prefix, const std::string& found, std::string& next) {
  const bool usable = found.size() == 8 && AllDigits(found) && found.compare(0, 4, prefix) == 0;
  if (!usable) {
    next = prefix + "0001";
    return true;
  }
  const int serial = std::stoi(found.substr(4));
  // Serial 9999 is refused before adding 1, since a fifth digit would break the eight-digit form.
  if (serial >= 9999) return false;
  char text[16];
  std::snprintf(text, sizeof text, "%04d", serial + 1);
  next = prefix + text;
  return true;
}

Numbering NextDenpyouNoOfPrefix(const std::string& prefix, std::string& next) {
  std::string found;
  if (!Fnc_GetMaxDenpyouNo(prefix, found)) return Numbering::Failed;
  return NextSerialDenpyouNo(prefix, Fnc_CutNullTrim(found, 1), next) ? Numbering::Numbered : Numbering::Exhausted;
}

void FillPartnerNo(Typ_DHead& head, const Typ_Kanri& optionSetting) {
  if (optionSetting.KanriByte[kanri_option::kFillPartnerNo] != 1 || !head.AiteDenpyouNo.IsBlank()) return;
  const std::size_t digits =
      std::min<std::size_t>(optionSetting.KanriByte[kanri_option::kPartnerNoDigits], decltype(head.AiteDenpyouNo)::kWidth);
  if (digits == 0) return;
  std::string number = head.JisyaDenpyouNo.ToText();
  // Pads generously and leaves the exact length to the cut below: 1234 with 6 digits becomes
  // "0000001234", then "001234".
  if (optionSetting.KanriByte[kanri_option::kPartnerNoZeroPad] == 1) number = std::string(digits, '0') + number;
  if (number.size() > digits) number = number.substr(number.size() - digits);
  head.AiteDenpyouNo.Set(number);
}

}  // namespace slipentry

}  // namespace tavrel
