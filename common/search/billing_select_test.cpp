#include "common/search/billing_select.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/search/block_location.hpp"
#include "common/search/first_last.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::Customer;
using search_test::OtherHandle;
using search_test::SearchTest;
using search_test::Slip;

class BillingSelectTest : public SearchTest {
 protected:
  BillingSelectTest() {
    AddCustomer(Customer{.recNo = 1, .number = "0001", .company = "B商事"}, {0, 1});
    AddCustomer(Customer{.recNo = 2, .number = "0002", .company = "A商店"}, {0, 1});
    AddCustomer(Customer{.recNo = 3, .number = "0003", .company = "C物産"}, {0, 1});
    const Slip slips[] = {
        {.recNo = 1, .customer = 1, .seikyuDate = "20240110", .lines = 2},
        {.recNo = 2, .customer = 2, .seikyuDate = "20240110", .lines = 3},
        {.recNo = 3, .customer = 2, .seikyuDate = "20240105", .lines = 1},
        {.recNo = 4, .customer = 1, .seikyuDate = "20240120", .lines = 1},
        {.recNo = 5, .customer = 3, .seikyuDate = "20240110", .lines = 1},
        {.recNo = 6, .customer = 1, .seikyuDate = "20231231", .lines = 5},
        {.recNo = 7, .customer = 2, .seikyuDate = "21010421", .lines = 1},
        {.recNo = 8, .customer = 1, .seikyuDate = "20240102", .lines = 7},
    };
    for (const Slip& s : slips) AddSlip(s, {4});
    Slip deleted = slips[4];
    deleted.deleted = true;
    ChangeSlip(slips[4], deleted, {4});
    // The counters of the days with slips; the 20th was counted down to 0,
    // and a counter past the file's last day is never read.
    for (const char* day : {"20231231", "20240102", "20240105", "20240110"}) SetDayCount(day, 1);
    SetDayCount("20240120", 0);
    SetDayCount("21010421", 1);
  }

  std::vector<int32_t> Seikyu(const std::string& nameFrom, const std::string& nameTo, const std::string& from,
                              const std::string& to, bool expected = true) {
    std::vector<int32_t> recNos{-1};
    int32_t count = -1;
    EXPECT_EQ(Fnc_SelectSeikyuDenpyou(nameFrom, nameTo, from, to, recNos, count), expected)
        << from << "-" << to;
    EXPECT_EQ(static_cast<std::size_t>(count), recNos.size());
    return recNos;
  }
};

TEST_F(BillingSelectTest, OneCustomerOverDaysWithLineTotal) {
  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lines;
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(1, "2023/12/30", recNos, count, lines, "2024-01-02"));
  EXPECT_EQ(recNos, (std::vector<int32_t>{6, 8}));
  EXPECT_EQ(lines.ToText(), "12");

  // An empty end: the one day. The deleted slip of customer 3 is left out.
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(2, "20240110", recNos, count, lines, ""));
  EXPECT_EQ(recNos, std::vector<int32_t>{2});
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(3, "2024/01/10", recNos, count, lines, ""));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines.ToText(), "0");

  // The end before the start: no day; a date that is no date: false.
  recNos = {42};
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(1, "2024/01/10", recNos, count, lines, "2024/01/01"));
  EXPECT_EQ(recNos, std::vector<int32_t>{42});
  EXPECT_FALSE(Fnc_SelectCustomerDenpyou(1, "2024/02/30", recNos, count, lines, ""));
  EXPECT_FALSE(Fnc_SelectCustomerDenpyou(1, "2024/01/01", recNos, count, lines, "12345"));
}

TEST_F(BillingSelectTest, DaysInOrderCustomersByCompanyName) {
  // Day 2: B; day 5: A; day 10: A then B (C's slip is deleted); the 20th has
  // a counter of 0 and is passed over.
  EXPECT_EQ(Seikyu("", "", "2024/01/01", "2024/01/31"), (std::vector<int32_t>{8, 3, 2, 1}));
  EXPECT_EQ(Seikyu("", "", "20231231", "20240102"), (std::vector<int32_t>{6, 8}));
  // A company-name start with an empty end: B and everything after it.
  EXPECT_EQ(Seikyu("B", "", "2024/01/01", "2024/01/31"), (std::vector<int32_t>{8, 1}));
  EXPECT_EQ(Seikyu(" A商店 ", "A商店", "2024/01/01", "2024/01/31"), (std::vector<int32_t>{3, 2}));
  // Days past 2101-04-20 count as days without slips.
  EXPECT_EQ(Seikyu("", "", "2101/04/01", "2101/04/30"), std::vector<int32_t>{});

  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"1999/12/31", "2024/01/31"}, {"2024/01/31", "2024/01/01"}, {"", "2024/01/31"}, {"2024/01/01", "x"}}) {
    EXPECT_EQ(Seikyu("", "", from, to, false), std::vector<int32_t>{});
  }
}

TEST_F(BillingSelectTest, ReadsTheCountersOfTheRangeOnly) {
  // A counter locked by another workstation outside the range is not read;
  // inside the range the read waits and retries, then fails.
  OtherHandle other(DataFilePath[dataslot::kSCheck], 4);
  const int32_t feb1 = 8797 + 1;  // 2024-02-01 is day 8797 after 2000-01-01
  ASSERT_TRUE(other.Lock(feb1));
  EXPECT_EQ(Seikyu("", "", "2024/01/01", "2024/01/31"), (std::vector<int32_t>{8, 3, 2, 1}));
  EXPECT_TRUE(data.waits.empty());
  Seikyu("", "", "2024/01/01", "2024/02/29", false);
  EXPECT_EQ(data.waits, std::vector<int32_t>(11, 10));
}

// A read that fails for good is a failure of the routine, also when it is the
// block location or a routine called inside.
TEST_F(BillingSelectTest, ReadFailuresAreFailures) {
  std::vector<int32_t> recNos;
  std::vector<std::string> keys, names, texts[6];
  std::vector<Currency> numbers;
  int32_t count = 0, pos = 0, recNo = 0;
  Currency lines;
  struct Case {
    int32_t header;
    const char* routine;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {KanriRecDenpyouIndex + 4, "SelectSeikyuDenpyou",
       [&] { return Fnc_SelectSeikyuDenpyou("", "", "2024/01/01", "2024/01/31", recNos, count); }},
      {KanriRecTokuiIndex + 1, "SelectSeikyuDenpyou by name",
       [&] { return Fnc_SelectSeikyuDenpyou("", "", "2024/01/01", "2024/01/31", recNos, count); }},
      {KanriRecDenpyouIndex + 4, "SelectCustomerDenpyou",
       [&] { return Fnc_SelectCustomerDenpyou(1, "2024/01/10", recNos, count, lines, ""); }},
      {KanriRecDenpyouIndex + 4, "SearchDenpyou",
       [&] {
         return Fnc_SearchDenpyou(4, 0, kMatchFrom, "", keys, numbers, names, texts[0], texts[1], texts[2],
                                  texts[3], texts[4], recNos, count, pos, 1);
       }},
      {KanriRecDenpyouIndex + 4, "SelectDenpyou",
       [&] { return Fnc_SelectDenpyou(4, "", "9", recNos, count, kIssueAll, lines); }},
      {KanriRecTokuiIndex, "SearchCustomer",
       [&] { return Fnc_SearchCustomer(0, 1, 0, "0001", keys, names, recNos, count, pos); }},
      {KanriRecTokuiIndex, "SelectCustomer", [&] { return Fnc_SelectCustomer(0, "0001", "0002", recNos, count); }},
      {KanriRecTokuiIndex, "GetFirstLastCustomer", [&] { return Fnc_GetFirstLastCustomer(-1, recNo); }},
  };
  for (const Case& c : cases) {
    OtherHandle other(DataFilePath[dataslot::kKanri], 256);
    ASSERT_TRUE(other.Lock(c.header));
    EXPECT_FALSE(c.call()) << c.routine;
  }
}

}  // namespace
