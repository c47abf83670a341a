/*
 * Compares the era list and the recogniser with ICU's Japanese calendar, asked here without going
 * through dates::Eras. Era starts are found by walking through the days instead of by binary
 * search, so that both sides are unlikely to share a mistake. ICU then formats each start and the
 * day before it, and dates::Recognise has to read those texts back as the same days.
 */
#include "common/dates/eras.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "common/dates/dates.hpp"

namespace {

constexpr double kDayMs = 86400000.0;

// ICU's Japanese calendar, asked directly: the era of each day, and the texts
// it formats a day with.
class Icu {
 public:
  Icu()
      : japanese_(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                icu::Locale("ja_JP@calendar=japanese"), status_)),
        gregorian_(icu::TimeZone::getGMT()->clone(), status_) {}

  int64_t Day(int y, int m, int d) {
    gregorian_.clear();
    gregorian_.set(y, m - 1, d);
    return static_cast<int64_t>(gregorian_.getTime(status_) / kDayMs);
  }
  dates::Ymd Ymd(int64_t day) {
    gregorian_.setTime(static_cast<double>(day) * kDayMs, status_);
    return {gregorian_.get(UCAL_YEAR, status_), gregorian_.get(UCAL_MONTH, status_) + 1,
            gregorian_.get(UCAL_DATE, status_)};
  }
  int32_t Era(int64_t day) {
    japanese_->setTime(static_cast<double>(day) * kDayMs, status_);
    return japanese_->get(UCAL_ERA, status_);
  }
  std::string Format(const char16_t* pattern, int64_t day) {
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("ja_JP@calendar=japanese"), status_);
    japanese_->setTime(static_cast<double>(day) * kDayMs, status_);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.format(*japanese_, text, position);
    std::string out;
    return text.toUTF8String(out);
  }
  // ICU calls do nothing more once status_ holds an error, so one look after a series of calls is
  // enough.
  bool Ok() const { return U_SUCCESS(status_); }

 private:
  UErrorCode status_ = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> japanese_;
  icu::GregorianCalendar gregorian_;
};

// The first days of the eras that begin from 1868 to 2200, found by walking
// the days (a week at a time, then day by day back to the change).
std::vector<int64_t> EraStarts(Icu& icu) {
  std::vector<int64_t> starts;
  const int64_t last = icu.Day(2200, 12, 31);
  int64_t day = icu.Day(1868, 1, 1);
  // The era already running on this day serves only for comparison; its start is not recorded.
  int32_t era = icu.Era(day);
  // A step of a week finds each change as long as no era is shorter than that.
  for (day += 7; day <= last; day += 7) {
    if (icu.Era(day) == era) continue;
    // The sample a week earlier still had the old era, so the start lies at most six days back.
    int64_t first = day;
    while (icu.Era(first - 1) != era) --first;
    starts.push_back(first);
    era = icu.Era(day);
  }
  return starts;
}

bool Recognised(const std::string& text, dates::Ymd& ymd) {
  dates::DateTimeValue value;
  // The day given here matters only for texts without a year. A time alone counts as not
  // recognised.
  if (!dates::Recognise(text, {2024, 6, 1}, value) || !value.hasDate) return false;
  ymd = {value.year, value.month, value.day};
  return true;
}

std::string Text(const dates::Ymd& ymd) {
  return std::to_string(ymd.year) + "/" + std::to_string(ymd.month) + "/" + std::to_string(ymd.day);
}

TEST(Eras, AreIcusJapaneseErasFromMeijiWithTheirLetters) {
  const std::vector<dates::Era>& eras = dates::Eras();
  // At least five, so that a further era in ICU does not break the test.
  ASSERT_GE(eras.size(), 5u);
  const char* names[] = {"明治", "大正", "昭和", "平成", "令和"};
  const char* marks[] = {"M", "T", "S", "H", "R"};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(eras[i].name, names[i]);
    EXPECT_EQ(eras[i].mark, marks[i]);
  }
  EXPECT_EQ(Text(eras[4].start), "2019/5/1");
}

// At every era boundary that ICU knows, the recogniser reads ICU's own texts
// of the first day and the day before as those days, and refuses the new
// era's mark or name on the day before.
TEST(Eras, RecogniserAndIcuAgreeOnEveryEraBoundary) {
  Icu icu;
  const std::vector<int64_t> starts = EraStarts(icu);
  ASSERT_TRUE(icu.Ok());
  const std::vector<dates::Era>& eras = dates::Eras();
  // Stops the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(eras.size(), starts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const dates::Era& era = eras[i];
    const dates::Ymd first = icu.Ymd(starts[i]);
    const dates::Ymd before = icu.Ymd(starts[i] - 1);
    SCOPED_TRACE(era.name + " " + Text(first));
    EXPECT_EQ(Text(era.start), Text(first));

    dates::Ymd read;
    // The two patterns with "/" lead through ReadEraDate, the one with 年, 月 and 日 through
    // ReadKanjiDate.
    for (const char16_t* pattern : {u"GGGGGy/MM/dd", u"GGGGy/M/d", u"GGGGy年M月d日"}) {
      const std::string text = icu.Format(pattern, starts[i]);
      ASSERT_TRUE(Recognised(text, read)) << text;
      EXPECT_EQ(Text(read), Text(first)) << text;
      // The day before the first listed era belongs to an era that the recogniser does not know.
      if (i > 0) {
        const std::string previous = icu.Format(pattern, starts[i] - 1);
        ASSERT_TRUE(Recognised(previous, read)) << previous;
        EXPECT_EQ(Text(read), Text(before)) << previous;
      }
    }
    // Month and day of the day before, to be put into the new era's first year: "R1/4/30" gives
    // 2019/4/30, one day before that era starts.
    const std::string day = "/" + std::to_string(before.month) + "/" + std::to_string(before.day);
    if (!era.mark.empty()) {
      EXPECT_FALSE(Recognised(era.mark + "1" + day, read)) << era.mark;
    }
    EXPECT_FALSE(Recognised(era.name + "元" + day, read)) << era.name;
    // The same spelling must pass on the first day, which shows that the refusal above is due to
    // the day and not to the form of the text.
    EXPECT_TRUE(Recognised(era.name + "元/" + std::to_string(first.month) + "/" + std::to_string(first.day), read));
  }
  ASSERT_TRUE(icu.Ok());
}

}  // namespace
