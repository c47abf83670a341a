/*
 * Builds the era list by questioning ICU's Japanese calendar. Days are whole numbers counted from
 * 1970 in GMT, where a day has 86400000 milliseconds, so the same number can be put to the
 * Gregorian and the Japanese calendar. A binary search finds the first day of each era number, and
 * that day is formatted to get name and mark. ICU errors gather in one status; a failure gives an
 * empty list, which Eras() then keeps.
 */
#include "common/dates/eras.hpp"

#include <memory>

#include <unicode/calendar.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace dates {
namespace {

// 明治, the first era of the modern calendar, began in this year; the eras
// before it are not accepted in dates.
constexpr int kFirstEraYear = 1868;
constexpr double kDayMs = 86400000.0;

class IcuEras {
 public:
  // The calendars take ownership of the time zone they are given, hence the clones.
  IcuEras()
      : locale_("ja_JP@calendar=japanese"),
        japanese_(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), locale_, status_)),
        gregorian_(new icu::GregorianCalendar(icu::TimeZone::getGMT()->clone(), status_)),
        names_(icu::UnicodeString(u"GGGG"), locale_, status_),
        marks_(icu::UnicodeString(u"GGGGG"), locale_, status_) {}

  std::vector<Era> Read() {
    std::vector<Era> eras;
    if (U_FAILURE(status_) || japanese_ == nullptr || std::string(japanese_->getType()) != "japanese") return eras;
    // The search starts well before the era in force at the start of the
    // first year began, so that its true first day is found (and skipped).
    const int64_t from = DayOf(kFirstEraYear - 100, 1, 1);
    const int64_t last = DayOf(9999, 12, 31);
    const int32_t newest = EraOn(last);
    for (int32_t era = EraOn(DayOf(kFirstEraYear, 1, 1)); era <= newest && U_SUCCESS(status_); ++era) {
      // The first day whose era is `era` or a later one.
      int64_t lo = from, hi = last;
      while (lo < hi) {
        // Rounds towards lo even for days before 1970, which are negative. With lo = -3 and hi =
        // -2, (lo + hi) / 2 would be -2 again and the loop would not end.
        const int64_t mid = lo + (hi - lo) / 2;
        if (EraOn(mid) >= era) {
          hi = mid;
        } else {
          lo = mid + 1;
        }
      }
      // Another era here means that no day has this era number.
      if (EraOn(lo) != era) continue;
      Era e;
      e.start = YmdOf(lo);
      if (e.start.year < kFirstEraYear) continue;
      e.name = Format(names_, lo);
      const std::string mark = Format(marks_, lo);
      if (mark.size() == 1 && ((mark[0] >= 'A' && mark[0] <= 'Z') || (mark[0] >= 'a' && mark[0] <= 'z'))) {
        e.mark = mark;
      }
      // No partial list is returned: an era's end is taken from the next entry, so a gap would
      // stretch the era before it.
      if (U_FAILURE(status_) || e.name.empty()) return {};
      eras.push_back(std::move(e));
    }
    if (U_FAILURE(status_)) return {};
    return eras;
  }

 private:
  int64_t DayOf(int y, int m, int d) {
    // clear() also drops the time of day, so the result is midnight and divides evenly. ICU counts
    // months from 0.
    gregorian_->clear();
    gregorian_->set(y, m - 1, d);
    return static_cast<int64_t>(gregorian_->getTime(status_) / kDayMs);
  }

  Ymd YmdOf(int64_t day) {
    gregorian_->setTime(static_cast<double>(day) * kDayMs, status_);
    return {gregorian_->get(UCAL_YEAR, status_), gregorian_->get(UCAL_MONTH, status_) + 1,
            gregorian_->get(UCAL_DATE, status_)};
  }

  int32_t EraOn(int64_t day) {
    japanese_->setTime(static_cast<double>(day) * kDayMs, status_);
    return japanese_->get(UCAL_ERA, status_);
  }

  std::string Format(icu::SimpleDateFormat& format, int64_t day) {
    japanese_->setTime(static_cast<double>(day) * kDayMs, status_);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.format(*japanese_, text, position);
    std::string out;
    text.toUTF8String(out);
    return out;
  }

  // Declared first because the members below use it while they are constructed.
  UErrorCode status_ = U_ZERO_ERROR;
  icu::Locale locale_;
  std::unique_ptr<icu::Calendar> japanese_;
  std::unique_ptr<icu::Calendar> gregorian_;
  icu::SimpleDateFormat names_;
  icu::SimpleDateFormat marks_;
};

}  // namespace

const std::vector<Era>& Eras() {
  static const std::vector<Era> eras = [] {
    try {
      return IcuEras().Read();
    } catch (...) {
      return std::vector<Era>{};
    }
  }();
  return eras;
}

}  // namespace dates
