/*
 * Checks the slip search, the range selection and the lookup of a prefix's highest number. Each
 * test adds slips through the fixture together with the key numbers concerned, in some cases
 * marks, prints or renumbers a few by handing ChangeSlip the old and the new state, and then
 * compares record numbers, counts and line sums. Records are mostly numbered in key order, so that
 * an expected result is a plain range; results holding equal keys are sorted first.
 */
#include "common/search/slip_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/search/billing_select.hpp"
#include "common/search/block_location.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::SearchTest;
using search_test::Slip;

// The nine result arrays of the slip search.
struct Found {
  std::vector<std::string> keys, syaNames, tenNames, aiteNos, hacchuDates, nouhinDates, jitsuDates;
  std::vector<Currency> ownNos;
  std::vector<int32_t> recNos;
  // Starts at -1, which is no result count, so a count of 0 after a search shows that the search
  // stored it.
  int32_t count = -1;
  int32_t pos = 0;

  // The members go in by reference and stay between calls, so a second search on the same object
  // starts with the arrays of the first.
  bool Search(int16_t keyNo, int32_t maxCount, int32_t match, const std::string& key, int16_t liveOnly) {
    return Fnc_SearchDenpyou(keyNo, maxCount, match, key, keys, ownNos, syaNames, tenNames, aiteNos, hacchuDates,
                             nouhinDates, jitsuDates, recNos, count, pos, liveOnly);
  }
};

// Equal keys come in table order, which need not be record order.
std::vector<int32_t> Sorted(std::vector<int32_t> v) {
  // Works on a copy: the caller's array keeps the order of the search, which a later check may
  // still compare.
  std::sort(v.begin(), v.end());
  return v;
}

// Both ends are included: Range(4, 453) has 450 elements.
std::vector<int32_t> Range(int32_t first, int32_t last) {
  std::vector<int32_t> r;
  for (int32_t i = first; i <= last; ++i) r.push_back(i);
  return r;
}

// The day `days` after `date`, both "YYYYMMDD".
std::string DayAfter(const std::string& date, int days) {
  namespace chr = std::chrono;
  const chr::year_month_day start{chr::year{std::stoi(date.substr(0, 4))},
                                  chr::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
                                  chr::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
  // Adding on the day count carries over month ends, which adding to the day field would not:
  // "20240131" and 1 give "20240201".
  const chr::year_month_day day{chr::sys_days{start} + chr::days{days}};
  char text[16];
  // The leading zeros keep eight digits, so that text order is date order.
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

class SlipSearchTest : public SearchTest {};

// An equal search for stored slips must not stop at the first entry with the number, nor at the
// end of its block.
TEST_F(SlipSearchTest, OwnNumberBoxWalksOverDeletedEqualEntriesIntoTheNextBlock) {
  // Block 1: own numbers 1-98 and two slips numbered 123 in its last slots;
  // a third 123 opens block 2.
  for (int32_t n = 1; n <= 98; ++n) AddSlip(Slip{.recNo = n, .ownNo = std::to_string(n)}, {0});
  for (int32_t rec = 99; rec <= 101; ++rec) AddSlip(Slip{.recNo = rec, .ownNo = "123", .syaName = "一二三"}, {0});
  // Records 102-108 follow the three equal entries, so the walk over them also has larger numbers
  // behind it.
  for (int32_t n = 124; n <= 130; ++n) AddSlip(Slip{.recNo = n - 22, .ownNo = std::to_string(n)}, {0});
  ASSERT_EQ(BlockCount(KanriRecDenpyouIndex), 2);
  // Pins the layout the test rests on: if all three entries lay in one block, the search would
  // pass without ever crossing a boundary.
  const Typ_SearchBlock block1 = Block(dataslot::kDHeadS1S, 1), block2 = Block(dataslot::kDHeadS1S, 2);
  ASSERT_EQ(SlipEntryAt(0, block1.LastSlot).RecNo, 100);
  ASSERT_EQ(SlipEntryAt(0, block2.FirstSlot).RecNo, 101);

  // The first two are deleted: their entries stay, marked.
  for (int32_t rec : {99, 100}) {
    ChangeSlip(Slip{.recNo = rec, .ownNo = "123"}, Slip{.recNo = rec, .ownNo = "123", .deleted = true}, {0});
  }

  // The marked entries of records 99 and 100 are passed over, and 101 is found in block 2.
  Found live;
  EXPECT_TRUE(live.Search(0, 1, kMatchEqual, "123", 1));
  EXPECT_EQ(live.count, 1);
  EXPECT_EQ(live.recNos, std::vector<int32_t>{101});
  EXPECT_EQ(live.keys[0], "123");
  EXPECT_EQ(live.ownNos[0].ToText(), "123");
  EXPECT_EQ(live.syaNames[0], "一二三");

  // Without the live filter the first equal entry is taken as it is, deleted or not.
  Found any;
  EXPECT_TRUE(any.Search(0, 1, kMatchEqual, "123", 0));
  EXPECT_EQ(any.recNos, std::vector<int32_t>{99});

  // Only deleted slips with the number: nothing; a number above every slip
  // likewise.
  ChangeSlip(Slip{.recNo = 101, .ownNo = "123"}, Slip{.recNo = 101, .ownNo = "123", .deleted = true}, {0});
  for (const char* key : {"123", "999"}) {
    Found none;
    EXPECT_TRUE(none.Search(0, 1, kMatchEqual, key, 1));
    EXPECT_EQ(none.count, 0) << key;
  }
}

TEST_F(SlipSearchTest, EqualKeysOverSeveralBlocksAreAllFound) {
  // 450 slips delivered and billed on one day, for one customer, between
  // three earlier slips and 200 later ones, one a day.
  int32_t rec = 0;
  // `rec` runs on through the three loops: records 1-3 are the earlier slips, 4-453 the equal ones
  // and 454-653 the later ones. Only the equal ones have two lines, so a wrong slip in the
  // selection also shows in the line sum.
  auto add = [&](const std::string& delivered, const std::string& billed, uint8_t lines) {
    AddSlip(Slip{.recNo = ++rec, .nouhinDate = delivered, .customer = 7, .seikyuDate = billed, .lines = lines}, {3, 4});
  };
  for (int i = 0; i < 3; ++i) add("20240109", "20240130", 1);
  for (int i = 0; i < 450; ++i) add("20240110", "20240131", 2);
  for (int i = 1; i <= 200; ++i) add(DayAfter("20240110", i), DayAfter("20240131", i), 1);
  // The run of equal keys starts in block 1, and the binary search over the
  // lower bounds first meets the key in a later block of the run.
  ExpectRunFromBlockOne(dataslot::kDHeadS1S + 3, KanriRecDenpyouIndex + 3, 1, "20240110");
  // The key of customer 7 and 20240131: both parts are filled with zeros to ten digits and joined
  // by a blank.
  ExpectRunFromBlockOne(dataslot::kDHeadS1S + 4, KanriRecDenpyouIndex + 4, 2, "0000000007 0020240131");

  int32_t block = 0;
  // The lookup has to go back to the first block of the run; starting where the binary search
  // first meets the key would lose the entries before it.
  EXPECT_TRUE(Fnc_FindBlockNoDenpyou(3, "20240110", block));
  EXPECT_EQ(block, 1);

  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lines;
  // Both bounds become "20240110" once their separators are gone, so exactly the 450 equal slips
  // are selected, with 450 * 2 = 900 lines.
  EXPECT_TRUE(Fnc_SelectDenpyou(3, "2024/01/10", "2024-01-10", recNos, count, kIssueAll, lines));
  EXPECT_EQ(Sorted(recNos), Range(4, 453));
  EXPECT_EQ(lines.ToText(), "900");

  Found prefix;
  EXPECT_TRUE(prefix.Search(3, 0, kMatchPrefix, "20240110", 1));
  EXPECT_EQ(Sorted(prefix.recNos), Range(4, 453));
  Found from;
  EXPECT_TRUE(from.Search(3, 0, kMatchFrom, "20240110", 1));
  EXPECT_EQ(Sorted(from.recNos), Range(4, 653));
  // Behind the equal keys each date occurs once, so here the order itself is checked, unsorted.
  EXPECT_EQ(std::vector<int32_t>(from.recNos.begin() + 450, from.recNos.end()), Range(454, 653));
  Found equal;
  EXPECT_TRUE(equal.Search(3, 1, kMatchEqual, "20240110", 1));
  EXPECT_EQ(equal.recNos, std::vector<int32_t>{4});

  // The invoice's selection of the customer's billing day.
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(7, "2024/01/31", recNos, count, lines, ""));
  EXPECT_EQ(Sorted(recNos), Range(4, 453));
  EXPECT_EQ(lines.ToText(), "900");
}

TEST_F(SlipSearchTest, MaximumCountBoundsTheResultsAndTheArrays) {
  for (int32_t n = 1; n <= 150; ++n) AddSlip(Slip{.recNo = n, .ownNo = std::to_string(n)}, {0});

  Found limited;
  // All 150 slips qualify, and the search stops at the hundredth.
  EXPECT_TRUE(limited.Search(0, 100, kMatchFrom, "1", 1));
  EXPECT_EQ(limited.count, 100);
  EXPECT_EQ(limited.recNos, Range(1, 100));
  EXPECT_EQ(limited.keys.size(), 100u);
  // Numbers 51-150 fill the maximum to the last element, the edge between a full and a cut result.
  EXPECT_EQ(limited.Search(0, 100, kMatchFrom, "51", 1), true);  // exactly 100 match
  EXPECT_EQ(limited.count, 100);

  Found all;
  // Two old elements go in; the result must hold the 150 records alone, not have them appended.
  all.recNos = {-1, -1};
  EXPECT_TRUE(all.Search(0, 0, kMatchFrom, "1", 1));
  EXPECT_EQ(all.count, 150);
  EXPECT_EQ(all.recNos, Range(1, 150));
  EXPECT_EQ(all.jitsuDates.size(), 150u);

  // Arrays made anew with the maximum's length, unused elements empty.
  Found few;
  few.keys = {"old", "old", "old", "old", "old"};
  // Five old elements shrink to the maximum of three, of which 149 and 150 fill two.
  EXPECT_TRUE(few.Search(0, 3, kMatchFrom, "149", 1));
  EXPECT_EQ(few.count, 2);
  EXPECT_EQ(few.keys, (std::vector<std::string>{"149", "150", ""}));

  // No limit and no result: the arrays stay as passed.
  Found none;
  none.keys = {"old"};
  EXPECT_TRUE(none.Search(0, 0, kMatchFrom, "151", 1));
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.keys, std::vector<std::string>{"old"});

  // A negative maximum is refused before anything is stored.
  Found negative;
  negative.recNos = {5};
  EXPECT_FALSE(negative.Search(0, -1, kMatchFrom, "1", 1));
  // The count went in as -1 and is the one thing a refused call changes.
  EXPECT_EQ(negative.count, 0);
  EXPECT_EQ(negative.recNos, std::vector<int32_t>{5});
}

TEST_F(SlipSearchTest, DatedNumbersCompareAsTextAndByMonth) {
  // Set before the first slip is added, so that the entries are put in order and searched under
  // the same comparison.
  DenpyouNoKind = 1;
  int32_t rec = 0;
  for (int n = 1; n <= 150; ++n) AddSlip(Slip{.recNo = ++rec, .ownNo = std::to_string(24010000 + n)}, {0});
  for (int n = 1; n <= 40; ++n) AddSlip(Slip{.recNo = ++rec, .ownNo = std::to_string(24020000 + n)}, {0});

  Found january;
  EXPECT_TRUE(january.Search(0, 0, kMatchPrefix, "2401", 1));
  EXPECT_EQ(january.recNos, Range(1, 150));

  struct Case {
    const char* prefix;
    const char* highest;
  };
  // "2401" ends before 24020001, while nothing follows the numbers of "2402". "2403" lies above
  // every number, "2312" below every number, and "9999" has no next prefix of four digits.
  const Case cases[] = {{"2401", "24010150"}, {"2402", "24020040"}, {"2403", ""}, {"2312", ""}, {"9999", ""}};
  for (const Case& c : cases) {
    std::string number = "unset";
    EXPECT_TRUE(Fnc_GetMaxDenpyouNo(c.prefix, number));
    EXPECT_EQ(number, c.highest) << c.prefix;
  }
  std::string number = "unset";
  // The "x" makes the prefix invalid: the call fails and leaves `number` alone.
  EXPECT_FALSE(Fnc_GetMaxDenpyouNo("24x1", number));
  EXPECT_EQ(number, "unset");

  // A deleted slip keeps its number.
  const Slip last{.recNo = 190, .ownNo = "24020040"};
  Slip deleted = last;
  deleted.deleted = true;
  ChangeSlip(last, deleted, {0});
  EXPECT_TRUE(Fnc_GetMaxDenpyouNo("2402", number));
  EXPECT_EQ(number, "24020040");

  // Renumbered away, the number leaves its block's upper bound behind; the
  // entries tell the highest number still stored.
  Slip renumbered = deleted;
  renumbered.ownNo = "24019999";
  ChangeSlip(deleted, renumbered, {0});
  const int32_t blocks = BlockCount(KanriRecDenpyouIndex);
  // Makes sure the outdated bound really is there. An answer taken from it would be 24020040, a
  // number no entry holds any more.
  ASSERT_EQ(Block(dataslot::kDHeadS1S, blocks).HighKey.Text(), "24020040");
  EXPECT_TRUE(Fnc_GetMaxDenpyouNo("2402", number));
  EXPECT_EQ(number, "24020039");
  // The renumbered slip now counts for January, although it is marked deleted: 24019999 replaces
  // 24010150.
  EXPECT_TRUE(Fnc_GetMaxDenpyouNo("2401", number));
  EXPECT_EQ(number, "24019999");
}

TEST_F(SlipSearchTest, SelectionByDeliveryDateFiltersDeletedAndPrinted) {
  // Added out of date order, so that key order (4, 6, 1) differs from record order. Records 2, 3
  // and 5 lie outside January by a blank date, the day before and the day after; 1 and 4 sit on
  // its bounds.
  const Slip slips[] = {
      {.recNo = 1, .nouhinDate = "20240131", .lines = 9},
      {.recNo = 2, .nouhinDate = "", .lines = 1},
      {.recNo = 3, .nouhinDate = "20231231", .lines = 1},
      {.recNo = 4, .nouhinDate = "20240101", .lines = 6},
      {.recNo = 5, .nouhinDate = "20240201", .lines = 1},
      {.recNo = 6, .nouhinDate = "20240115", .lines = 4},
      {.recNo = 7, .nouhinDate = "20240120", .lines = 5},
  };
  for (const Slip& s : slips) AddSlip(s, {3});
  Slip deleted = slips[6];
  deleted.deleted = true;
  ChangeSlip(slips[6], deleted, {3});

  std::vector<int32_t> recNos;
  int32_t count = -1;
  Currency lines;
  EXPECT_TRUE(Fnc_SelectDenpyou(3, "2024/01/01", "2024/01/31", recNos, count, kIssueAll, lines));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(recNos, (std::vector<int32_t>{4, 6, 1}));
  // Records 4, 6 and 1 give 6 + 4 + 9 = 19; the five lines of deleted record 7 are not in the sum.
  EXPECT_EQ(lines.ToText(), "19");

  // The slip of the 15th printed.
  Slip printed = slips[5];
  printed.printed = true;
  ChangeSlip(slips[5], printed, {3});
  struct Case {
    int16_t issue;
    std::vector<int32_t> recNos;
    const char* lines;
  };
  const Case cases[] = {{kIssueUnprinted, {4, 1}, "15"}, {kIssuePrinted, {6}, "4"}, {kIssueAll, {4, 6, 1}, "19"}};
  for (const Case& c : cases) {
    // A selection without a result leaves the array as passed, so the records of the case before
    // could otherwise pass for this one's.
    recNos.clear();
    EXPECT_TRUE(Fnc_SelectDenpyou(3, "2024/01/01", "2024/01/31", recNos, count, c.issue, lines));
    EXPECT_EQ(recNos, c.recNos) << c.issue;
    EXPECT_EQ(lines.ToText(), c.lines) << c.issue;
  }

  // Nothing selected: the array stays as passed.
  recNos = {42};
  // The lower bound lies after the upper one: an empty range, not an error.
  EXPECT_TRUE(Fnc_SelectDenpyou(3, "2024/03/01", "2024/02/01", recNos, count, kIssueAll, lines));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(recNos, std::vector<int32_t>{42});
  // Key numbers end at 4.
  EXPECT_FALSE(Fnc_SelectDenpyou(5, "", "", recNos, count, kIssueAll, lines));
}

// The numbers change from two to three digits within the set, where text order and number order
// part.
TEST_F(SlipSearchTest, RunningNumbersSelectByValue) {
  for (int32_t n = 95; n <= 125; ++n) AddSlip(Slip{.recNo = n, .ownNo = std::to_string(n)}, {0});
  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lines;
  EXPECT_TRUE(Fnc_SelectDenpyou(0, "100", "120", recNos, count, kIssueAll, lines));
  EXPECT_EQ(recNos, Range(100, 120));

  Found from;
  // As text "99" would sort behind "125" and be the only result; by value 100 and 101 follow it.
  EXPECT_TRUE(from.Search(0, 3, kMatchFrom, "99", 1));
  EXPECT_EQ(from.keys, (std::vector<std::string>{"99", "100", "101"}));
}

}  // namespace
