/*
 * Checks that the readers of slips agree on which slips are stored. The first test sets up two
 * finished slips and an unfinished one and sends them through search, selections, paging and
 * recall, each of which must show slips 1 and 2 only. The second puts single changes to a good
 * header through the decision itself, without reading a record.
 */
#include "common/search/slip_stored.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/search/billing_select.hpp"
#include "common/search/first_last.hpp"
#include "common/search/match_modes.hpp"
#include "common/search/slip_search.hpp"
#include "testing/search/search_test_support.hpp"

namespace {

using search_test::Customer;
using search_test::SearchTest;
using search_test::Slip;

class SlipStoredTest : public SearchTest {
 protected:
  // Slips 1 and 2 stored, slip 3 unfinished: its five entries are in and
  // say live, its header is still marked deleted. All of one customer and
  // billing day.
  void AddThree() {
    AddCustomer(Customer{.recNo = 1, .number = "1", .company = "丸山商事", .store = "本店"});
    for (int32_t r = 1; r <= 3; ++r) {
      const std::string n = std::to_string(r);
      // The number `r` goes into the own number, the partner number and both dates, so the three
      // slips have the same order under each of these keys.
      AddSlip(Slip{.recNo = r, .ownNo = n, .aiteNo = "P" + n, .hacchuDate = "2024060" + n,
                   .nouhinDate = "2024061" + n, .customer = 1, .seikyuDate = "20240630", .lines = 1,
                   .unfinished = r == 3});
    }
  }

  // Searches by own slip number without a limit and gives back the record numbers; a failed search
  // is reported here and not to the caller.
  std::vector<int32_t> Search(const std::string& key, int32_t match, int16_t liveOnly) {
    std::vector<std::string> keys, names, stores, aite, hacchu, nouhin, jitsu;
    std::vector<Currency> numbers;
    std::vector<int32_t> recNos;
    int32_t count = 0, pos = 0;
    EXPECT_TRUE(Fnc_SearchDenpyou(0, 0, match, key, keys, numbers, names, stores, aite, hacchu, nouhin, jitsu, recNos,
                                  count, pos, liveOnly));
    recNos.resize(static_cast<std::size_t>(count));
    return recNos;
  }
};

TEST_F(SlipStoredTest, EveryReaderLeavesOutASlipWhoseHeaderIsStillMarkedDeleted) {
  AddThree();
  const std::vector<int32_t> stored{1, 2};
  // The lists and the lookup by number.
  EXPECT_EQ(Search("0", kMatchFrom, 1), stored);
  EXPECT_EQ(Search("3", kMatchEqual, 1), std::vector<int32_t>{});
  // An empty prefix fits every key.
  EXPECT_EQ(Search("", kMatchPrefix, 1), stored);
  // The selections of the batch print, the exports, the invoices and the summary.
  std::vector<int32_t> recNos;
  int32_t count = 0;
  Currency lines;
  EXPECT_TRUE(Fnc_SelectDenpyou(0, "1", "3", recNos, count, kIssueAll, lines));
  EXPECT_EQ(std::vector<int32_t>(recNos.begin(), recNos.begin() + count), stored);
  // Each slip has one line, so a sum of 3 would mean that the unfinished slip was counted.
  EXPECT_EQ(lines.ToInteger(), 2);
  // Cleared because a selection that finds nothing leaves the array as passed, and the expected
  // records are the same as before.
  recNos.clear();
  EXPECT_TRUE(Fnc_SelectCustomerDenpyou(1, "2024/06/30", recNos, count, lines, ""));
  EXPECT_EQ(std::vector<int32_t>(recNos.begin(), recNos.begin() + count), stored);
  // Paging from an empty screen, and the recall.
  int32_t first = 0, last = 0;
  // -1 asks for the first stored slip and 0 for the last; the last must be 2, although the entries
  // go on to 3.
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(-1, first));
  EXPECT_TRUE(Fnc_GetFirstLastDenpyou(0, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 2);
  Typ_DHead head;
  std::vector<Typ_DMeisai> read;
  int16_t lineCount = 0;
  EXPECT_TRUE(Fnc_ReadDenpyou(2, head, read, lineCount));
  EXPECT_EQ(lineCount, 1);
  EXPECT_FALSE(Fnc_ReadDenpyou(3, head, read, lineCount));
  EXPECT_FALSE(Fnc_ReadDenpyou(4, head, read, lineCount));  // past the file: never written
  // Only the number check sees every entry, deleted or not.
  EXPECT_EQ(Search("3", kMatchEqual, 0), std::vector<int32_t>{3});
}

TEST_F(SlipStoredTest, AStoredHeaderIsLiveAndOneTheRebuildIndexesAsItStands) {
  // The header each case starts from: number 7, held both as a value and as text, and two lines in
  // records 5 and 6.
  Typ_DHead live = Fnc_GetBlankDHead();
  live.JisyaDenpyouNo = Currency::FromRaw(7 * Currency::kScale);
  live.JisyaDenpyouNoText.Set("7");
  live.MeisaiRecNo[0] = 5;
  live.MeisaiRecNo[1] = 6;
  struct Case {
    const char* what;
    void (*change)(Typ_DHead&);
    bool stored;
  };
  // Each case changes one thing. With the 10 line records passed below, record 11 lies past the
  // end, while the gap case uses only records within it (5, none, 7), so the gap alone refuses it.
  const Case cases[] = {
      {"live, its lines held", [](Typ_DHead&) {}, true},
      {"marked deleted", [](Typ_DHead& h) { h.DeleteMark = 1; }, false},
      {"a mark no writer stores", [](Typ_DHead& h) { h.DeleteMark = 2; }, false},
      {"never written", [](Typ_DHead& h) { h = Fnc_GetBlankDHead(); }, false},
      {"a line past DMEISAI", [](Typ_DHead& h) { h.MeisaiRecNo[1] = 11; }, false},
      {"a gap in its lines", [](Typ_DHead& h) { h.MeisaiRecNo[2] = 7, h.MeisaiRecNo[1] = 0; }, false},
      {"a date that is no date", [](Typ_DHead& h) { h.SeikyuDate.Set("2024/6/1"); }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that no change carries over into the next.
    Typ_DHead head = live;
    c.change(head);
    EXPECT_EQ(Fnc_DenpyouHeaderStored(head, 10), c.stored) << c.what;
  }
}

}  // namespace
