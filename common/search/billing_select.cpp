/*
 * Gathers the record numbers of stored slips by customer and billing day. The range search first
 * drops the days whose counter is 0, then selects the customers by company name, and runs the
 * one-customer search for each remaining day and customer. That search builds a text key per day,
 * locates its block in the composite slip index and scans the entries equal to the key. A failed
 * read ends either search with false and leaves the results gathered so far.
 */
#include "common/search/billing_select.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/data/data_files.hpp"
#include "common/data/retry.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/slip.hpp"
#include "common/search/index_reader.hpp"
#include "common/search/slip_stored.hpp"
#include "common/search/ledger_search.hpp"

using search_detail::Guarded;
using search_detail::IndexFiles;
using search_detail::IndexReader;
using search_detail::Start;
using search_detail::Step;

namespace {

namespace chr = std::chrono;

// A date text as the day it names; false when the normaliser refuses it.
bool ToDay(const std::string& text, chr::sys_days& day) {
  std::string normal;
  // The length test guards the fixed positions cut out below: year at 0, month at 5, day at 8.
  if (!Fnc_NormalizeDateTime(text, normal, 1) || normal.size() != 10) return false;
  const int y = std::stoi(normal.substr(0, 4)), m = std::stoi(normal.substr(5, 2)), d = std::stoi(normal.substr(8, 2));
  const chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}};
  // Without this test a day past the month's end would roll over: 2024/02/30 would become 1 March.
  if (!ymd.ok()) return false;
  day = chr::sys_days{ymd};
  return true;
}

// "YYYYMMDD" (separators false) or "YYYY/MM/DD".
std::string DayText(chr::sys_days day, bool separators) {
  const chr::year_month_day ymd{day};
  char text[16];
  std::snprintf(text, sizeof text, separators ? "%04d/%02u/%02u" : "%04d%02u%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

// The DHEADS5 key of a customer and billing day as the readers compare it:
// the record number in ten digits, a blank, and the date padded to ten
// characters with leading zeros.
std::string DayKey(int32_t custRecNo, chr::sys_days day) {
  // Customer 12 on 2024-01-31 gives "0000000012 0020240131". A negative number is widened before
  // its sign is turned, as the lowest int32_t has no positive counterpart.
  char number[24];
  if (custRecNo < 0) {
    std::snprintf(number, sizeof number, "-%010lld", -static_cast<long long>(custRecNo));
  } else {
    std::snprintf(number, sizeof number, "%010d", custRecNo);
  }
  return std::string(number) + " 00" + DayText(day, false);
}

// SCHECK opened on a file number of its own, closed on every way out.
class SCheckFile {
 public:
  ~SCheckFile() {
    int16_t err;
    if (no_ != 0) Fnc_CloseFileNo(no_, err);
  }
  bool Open() {
    int16_t err;
    return Fnc_OpenBinaryFile(DataFilePath[dataslot::kSCheck], no_, fileio::kRangeHigh, fileio::kAccessReadWrite,
                              fileio::kLockShared, err);
  }
  // The counters of `count` days from day index `first`, in one read that
  // waits and retries while a slip save holds a counter.
  bool Read(int32_t first, int32_t count, std::vector<Typ_SCheck>& counters, dataio::Retry& retry) {
    counters.assign(static_cast<std::size_t>(count), Typ_SCheck{});
    return retry.Do([&](int16_t& err) {
      // File positions count from 1, so day index 0 starts at byte 1. The product is formed in 64
      // bits. One read fills the whole array, which matches days to elements only while Typ_SCheck
      // is exactly one slot long.
      return fileio::GetBytes(no_, static_cast<int64_t>(first) * kSCheckSlotLength + 1, counters.data(),
                              counters.size() * sizeof(Typ_SCheck), err);
    });
  }
  bool Close() {
    int16_t err;
    return Fnc_CloseFileNo(no_, err);
  }

 private:
  int16_t no_ = 0;
};

}  // namespace

bool Fnc_SelectCustomerDenpyou(int32_t LngPara_CustRecNo, const std::string& StrPara_DateFrom,
                               std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count,
                               Currency& CurPara_LineTotal, const std::string& StrPara_DateTo) {
  return Guarded([&] {
    // Total and count are reset before the dates are checked, so a refused date returns both as 0;
    // the vector is not touched here.
    CurPara_LineTotal = Currency{};
    LngPara_Count = 0;
    const std::string from = search_detail::RemoveDateSeparators(StrPara_DateFrom);
    std::string to = search_detail::RemoveDateSeparators(StrPara_DateTo);
    if (to.empty()) to = from;
    chr::sys_days first, last;
    if (!ToDay(from, first) || !ToDay(to, last)) return false;

    IndexFiles files;
    search_detail::SlipIndex(4, files);
    dataio::Retry retry;
    IndexReader<Typ_DHeadSearchEntry> reader(files, retry);
    if (!reader.ReadHeader()) return false;

    StoredDenpyou stored(retry);
    bool failed = false;
    // The index holds one key per customer and day, so a range is searched as one lookup per day.
    for (chr::sys_days day = first; day <= last; day += chr::days{1}) {
      const std::string key = DayKey(LngPara_CustRecNo, day);
      int32_t b0 = 0;
      if (!search_detail::FindBlock(files, key, b0)) return false;
      if (b0 == 0) continue;
      Start start;
      if (!reader.Locate(b0, key, start)) return false;
      const bool walked = reader.Scan(start, [&](const Typ_DHeadSearchEntry& e, int32_t) {
        // The scan may begin before the key. Smaller entries are stepped over, the first larger
        // one ends the day, and a deleted entry with an equal key must not end it, as live ones
        // may follow.
        const int c = reader.CompareEntry(key, e);
        if (c < 0) return Step::Stop;
        if (c > 0 || e.DeleteMark != 0) return Step::Next;
        bool live = false;
        if (!stored.Stored(e.RecNo, live)) {
          // Stop alone looks like a normal end of the scan, so the flag carries the read failure
          // out of the lambda.
          failed = true;
          return Step::Stop;
        }
        if (!live) return Step::Next;
        // The first hit cuts the vector to one element, discarding what the caller passed in; with
        // no hit it stays as it was.
        LngPara_RecNos.resize(static_cast<std::size_t>(LngPara_Count) + 1);
        LngPara_RecNos[static_cast<std::size_t>(LngPara_Count)] = e.RecNo;
        // `raw` holds scaled units, hence the factor: slips of 5 and 7 lines add up to 12.
        CurPara_LineTotal = Currency::FromRaw(CurPara_LineTotal.raw +
                                              e.EntryFlag[Typ_DHeadSearchEntry::MeisaiCount] * Currency::kScale);
        ++LngPara_Count;
        return Step::Next;
      });
      if (!walked || failed) return false;
    }
    return true;
  });
}

bool Fnc_SelectSeikyuDenpyou(const std::string& StrPara_NameFrom, const std::string& StrPara_NameTo,
                             const std::string& StrPara_DateFrom, const std::string& StrPara_DateTo,
                             std::vector<int32_t>& LngPara_RecNos, int32_t& LngPara_Count) {
  return Guarded([&] {
    LngPara_Count = 0;
    LngPara_RecNos.clear();
    chr::sys_days first, last;
    if (!ToDay(StrPara_DateFrom, first) || !ToDay(StrPara_DateTo, last)) return false;
    const int32_t d0 = static_cast<int32_t>((first - kSCheckFirstDay).count());
    const int32_t d1 = static_cast<int32_t>((last - kSCheckFirstDay).count());
    // 1999-12-31 gives index -1 and is refused here.
    if (d0 < 0 || d1 < 0 || d1 < d0) return false;

    // The counters of the days of the range that the file holds.
    std::vector<chr::sys_days> days;
    if (d0 < kSCheckRecordCount) {
      // Both ends count, and the end is cut to the last day in the file: 2101-04-01 to 2101-04-30
      // reads 20 counters.
      const int32_t count = std::min(d1, kSCheckRecordCount - 1) - d0 + 1;
      std::vector<Typ_SCheck> counters;
      dataio::Retry retry;
      if (!Fnc_ReadBillingDayCounts(d0, count, counters, retry)) return false;
      for (int32_t i = 0; i < count; ++i) {
        if (counters[static_cast<std::size_t>(i)].SeikyuDayCount != 0) days.push_back(first + chr::days{i});
      }
    }

    const std::string nameFrom = Fnc_CutNullTrim(StrPara_NameFrom, 1), nameTo = Fnc_CutNullTrim(StrPara_NameTo, 1);
    std::vector<int32_t> customers;
    int32_t customerCount = 0;
    // Decided on the trimmed names, so one given end is enough for a range search.
    const bool byRange = !nameFrom.empty() || !nameTo.empty();
    if (!Fnc_SelectCustomer(byRange ? 1 : kSelectAllByName, nameFrom, nameTo, customers, customerCount)) return false;

    for (chr::sys_days day : days) {
      const std::string dayText = DayText(day, true);
      for (int32_t c = 0; c < customerCount; ++c) {
        std::vector<int32_t> slips;
        int32_t slipCount = 0;
        Currency lines;
        // The inner search does not empty its vector, so each call gets a new one. If it fails,
        // that customer's partial slips are not added to the result.
        if (!Fnc_SelectCustomerDenpyou(customers[static_cast<std::size_t>(c)], dayText, slips, slipCount, lines, "")) {
          return false;
        }
        LngPara_RecNos.insert(LngPara_RecNos.end(), slips.begin(), slips.begin() + slipCount);
        LngPara_Count += slipCount;
      }
    }
    return true;
  });
}

bool Fnc_ReadBillingDayCounts(int32_t first, int32_t count, std::vector<Typ_SCheck>& counters, dataio::Retry& retry) {
  if (first < 0 || count < 0) return false;
  SCheckFile scheck;
  // If the read fails, Close is skipped and the destructor closes the file. A failed close also
  // makes the result false.
  return scheck.Open() && scheck.Read(first, count, counters, retry) && scheck.Close();
}
