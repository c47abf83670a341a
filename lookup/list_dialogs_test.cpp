/*
 * Plays a user at the customer, product and slip list dialogs over small ledgers and checks rows,
 * tab stops, focus, messages and the choice left behind. A test adds its records first, then opens
 * a dialog with a callback that clicks and types while it is shown and ends by closing it. The
 * result is read afterwards from HelpSelected and HelpRecordNo, which outlive the dialog, as do
 * the remembered search items. A test that opens several dialogs in a row therefore has to reset
 * the choice itself before it can check the next one. Customers and products get record numbers
 * from 1 in the order they are added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates/dates.hpp"
#include "lookup/denpyo_help.hpp"
#include "lookup/help_main.hpp"
#include "testing/lookup/lookup_test_support.hpp"
#include "lookup/syouhin_help.hpp"
#include "lookup/tokuisaki_help.hpp"
#include "platform/forms/user.hpp"

namespace {

using forms::User;
using lookup_test::RecNos;
using lookup_test::Rows;
using Strings = std::vector<std::string>;
using RecordNos = std::vector<int32_t>;

// Tab stops as the list box takes them: quarters of a character, so column n
// of the fixed-pitch list font is 4n.
std::vector<int32_t> Columns(std::initializer_list<int32_t> columns) {
  std::vector<int32_t> quarters;
  // Columns({10, 32}) gives the stops 40 and 128.
  for (int32_t c : columns) quarters.push_back(4 * c);
  return quarters;
}

// ---------------------------------------------------------------------------
// Customer lookup

class CustomerLookup : public lookup_test::DialogTest {
 protected:
  // Record numbers 1-4 in this order.
  void AddShops() {
    // Number order is 0003, 0007, 0012, 0120, which are records 2, 4, 1, 3, so a list in record
    // order cannot pass for a sorted one. Two shops share a company name and differ in store, and
    // the last has neither.
    ledgers.AddCustomer("0012", "丸山商事", "本店");
    ledgers.AddCustomer("0003", "青葉物産", "駅前店");
    ledgers.AddCustomer("0120", "丸山商事", "北店");
    ledgers.AddCustomer("0007", "", "");
  }
};

TEST_F(CustomerLookup, RowsOfEachItemInKeyOrderWithTheirTabStop) {
  AddShops();
  struct Case {
    int item;
    Strings rows;
    RecordNos recNos;
    std::vector<int32_t> stops;
  };
  // A row is the search key, a tab, then company and store joined by a blank. The shop without
  // names still has a row, and its empty key sorts first. Equal company names do not fall back on
  // the store: 本店 (0012) precedes 北店 (0120) under item 1, although item 2 puts 北店 first. Item 2
  // follows the code points: 北 U+5317, 本 U+672C, 駅 U+99C5.
  const Case cases[] = {
      {0, {"0003\t青葉物産 駅前店", "0007\t", "0012\t丸山商事 本店", "0120\t丸山商事 北店"}, {2, 4, 1, 3}, Columns({10})},
      {1, {"\t", "丸山商事\t丸山商事 本店", "丸山商事\t丸山商事 北店", "青葉物産\t青葉物産 駅前店"}, {4, 1, 3, 2}, Columns({22})},
      {2, {"\t", "北店\t丸山商事 北店", "本店\t丸山商事 本店", "駅前店\t青葉物産 駅前店"}, {4, 3, 1, 2}, Columns({22})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Open<SFrm_TokuisakiHELP>([&](SFrm_TokuisakiHELP& d) {
      User user(d);
      user.ClickItem(d.Combo1, c.item);
      user.Click(d.Command1);
      EXPECT_EQ(Rows(d.List1), c.rows);
      EXPECT_EQ(RecNos(d.List1), c.recNos);
      EXPECT_EQ(d.List1.TabStops(), c.stops);
      // A search that finds rows moves the focus to the list with its first row selected, so Enter
      // could choose at once.
      EXPECT_EQ(d.ActiveControl(), &d.List1);
      EXPECT_EQ(d.List1.ListIndex(), 0);
      user.Press(forms::vbKeyEscape);
    });
  }
}

TEST_F(CustomerLookup, NumbersSortAsTextFromTheSearchText) {
  // Numbers of different lengths tell text order from numeric order: as text they run 11, 120, 13,
  // 2.
  for (const char* number : {"13", "120", "11", "2"}) ledgers.AddCustomer(number, "丸山商事", "");
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    User user(d);
    EXPECT_EQ(d.Combo1.Text(), "得意先№");
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    user.Type("12");
    user.Press(forms::vbKeyReturn);
    // The search text is a starting point, not a prefix or a number: 11 sorts before 12 and is
    // left out, while 13 and 2 sort after it and are listed.
    EXPECT_EQ(Rows(d.List1), (Strings{"120\t丸山商事", "13\t丸山商事", "2\t丸山商事"}));
    user.Press(forms::vbKeyEscape);
  });
}

TEST_F(CustomerLookup, CompanyNameListFoldsEqualNamesAndSkipsEmptyOnes) {
  AddShops();
  // The mode must be set before the dialog opens, because the item list it shows already depends
  // on it.
  HelpListMode = 1;
  HelpSearchKind = 1;
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    EXPECT_EQ(d.List1.ListCount(), 0);
    EXPECT_EQ(d.Combo1.Text(), "社名リスト");
    User user(d);
    user.Press(forms::vbKeyF8);
    // Records 1 and 3 share 丸山商事 and become one row, and record 4 has no company name and gets
    // none. These rows hold the name alone, without a tab or store.
    EXPECT_EQ(Rows(d.List1), (Strings{"丸山商事", "青葉物産"}));
    EXPECT_EQ(RecNos(d.List1), (RecordNos{1, 2}));  // the first 丸山商事 in key order
    user.DblClickItem(d.List1, 0);
  });
  EXPECT_TRUE(HelpSelected);
  EXPECT_EQ(HelpRecordNo, 1);
}

TEST_F(CustomerLookup, NothingFoundWarnsAndAnEmptyListClosesWithoutAChoice) {
  AddShops();
  Open<SFrm_TokuisakiHELP>([this](SFrm_TokuisakiHELP& d) {
    User user(d);
    // The shops' numbers all begin with 0 and sort before 9, so no entry is left from there on.
    user.Type("9");
    // Announced before the click, since the message comes up while the click is being handled.
    ui.ExpectMessage("検索データが見つかりません。", forms::MsgKind::Warning);
    user.Click(d.Command1);
    EXPECT_EQ(d.List1.ListCount(), 0);
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    EXPECT_EQ(d.Text1.SelLength(), 1);  // the text selected for the next try
    user.Press(forms::vbKeyDown);       // no rows: the focus stays
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    // Enter in a list without rows closes the dialog but must leave the choice untouched, which
    // the checks after it confirm.
    user.Click(d.List1);
    user.Press(forms::vbKeyReturn);
    EXPECT_FALSE(d.IsLoaded());
  });
  EXPECT_FALSE(HelpSelected);
  EXPECT_EQ(HelpRecordNo, 0);
}

TEST_F(CustomerLookup, EmptyLedgerFindsNothing) {
  Open<SFrm_TokuisakiHELP>([this](SFrm_TokuisakiHELP& d) {
    User user(d);
    ui.ExpectMessage("検索データが見つかりません。", forms::MsgKind::Warning);
    // The search text is empty, which would start at the first entry, so only the empty ledger can
    // cause the warning.
    user.Press(forms::vbKeyF8);
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    user.Close();
  });
  EXPECT_FALSE(HelpSelected);
}

TEST_F(CustomerLookup, EnterOrDoubleClickChoosesTheRowOtherClosingsChooseNothing) {
  AddShops();
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    User user(d);
    user.Press(forms::vbKeyReturn);  // empty search text: from the first entry
    // The search has left row 0 selected, so Down goes to row 1, which is 0007, the fourth shop
    // added.
    user.Press(forms::vbKeyDown);
    EXPECT_EQ(d.List1.ListIndex(), 1);
    user.Press(forms::vbKeyReturn);
  });
  EXPECT_TRUE(HelpSelected);
  EXPECT_EQ(HelpRecordNo, 4);  // 0007

  // The first choice would otherwise still be set, and HelpSelected would be true even if the
  // double click did nothing.
  HelpSelected = false;
  HelpRecordNo = 0;
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    User user(d);
    user.Press(forms::vbKeyReturn);
    // Row 3 is the last in number order, 0120, which was added third.
    user.DblClickItem(d.List1, 3);
  });
  EXPECT_TRUE(HelpSelected);
  EXPECT_EQ(HelpRecordNo, 3);

  for (bool closeBox : {false, true}) {
    HelpSelected = false;
    HelpRecordNo = 0;
    Open<SFrm_TokuisakiHELP>([closeBox](SFrm_TokuisakiHELP& d) {
      User user(d);
      // Both closings are tried with a row already selected: a selection alone is no choice.
      user.Press(forms::vbKeyReturn);
      if (closeBox) {
        user.Close();
      } else {
        user.Press(forms::vbKeyEscape);
      }
      EXPECT_FALSE(d.IsLoaded());
    });
    EXPECT_FALSE(HelpSelected);
    EXPECT_EQ(HelpRecordNo, 0);
  }
}

TEST_F(CustomerLookup, FocusMovesBetweenTheControlsAndTheStatusBarFollows) {
  AddShops();
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    User user(d);
    EXPECT_EQ(d.StatusBar1.SimpleText(), "検索する文字列を入力します。");
    // Left leaves the search box only when the caret has nowhere to go; it then moves to the item
    // box, and Enter there comes back.
    user.Press(forms::vbKeyLeft);  // caret at 0, nothing selected
    EXPECT_EQ(d.ActiveControl(), &d.Combo1);
    EXPECT_EQ(d.StatusBar1.SimpleText(), "検索種類を選択します。");
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    user.Type("0");
    user.Press(forms::vbKeyLeft);  // caret after the 0: an ordinary caret move
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    // All four numbers sort from 0 on, so the search succeeds and the list takes the focus.
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(d.StatusBar1.SimpleText(), "一覧表から選択します。");
    // Up on the first row leaves the list but keeps that row selected, so the return by Down finds
    // it again.
    user.Press(forms::vbKeyUp);  // first row: back to the search text
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    EXPECT_EQ(d.List1.ListIndex(), 0);
    user.Press(forms::vbKeyDown);
    EXPECT_EQ(d.ActiveControl(), &d.List1);
    EXPECT_EQ(d.List1.ListIndex(), 0);  // the key was taken by the move
    user.Tab();
    EXPECT_EQ(d.ActiveControl(), &d.Command1);
    EXPECT_EQ(d.StatusBar1.SimpleText(), "データを検索します。");
    user.Press(forms::vbKeyEscape);
  });
  EXPECT_FALSE(HelpSelected);
}

TEST_F(CustomerLookup, SearchItemIsRememberedPerDialog) {
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    // The item is only picked, with no search and no choice made, and closing by Escape still
    // stores it.
    User(d).ClickItem(d.Combo1, 2);
    User(d).Press(forms::vbKeyEscape);
  });
  EXPECT_EQ(HelpSearchKind, 2);
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    EXPECT_EQ(d.Combo1.Text(), "店名");
    // Only the item is carried over; the search text starts empty again.
    EXPECT_EQ(d.Text1.Text(), "");
    User(d).Press(forms::vbKeyEscape);
  });
  // The product dialog keeps its item in a variable of its own. Sharing the customer one would
  // open it on item 2 here and overwrite the 2 checked below.
  Open<SFrm_SyouhinHELP>([](SFrm_SyouhinHELP& d) {
    EXPECT_EQ(d.Combo1.ListIndex(), 0);
    User(d).Press(forms::vbKeyEscape);
  });
  EXPECT_EQ(HelpSyouhinSearchKind, 0);
  EXPECT_EQ(HelpSearchKind, 2);
}

TEST_F(CustomerLookup, StoredItemOutsideTheListOpensOnTheFirstItem) {
  HelpSearchKind = 7;
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    EXPECT_EQ(d.Combo1.ListIndex(), 0);
    User(d).Press(forms::vbKeyEscape);
  });
  // The fallback also replaces the bad stored value once the dialog has closed, though the user
  // touched nothing in the item box.
  EXPECT_EQ(HelpSearchKind, 0);
}

TEST_F(CustomerLookup, AtMostOneHundredRows) {
  for (int i = 0; i < 105; ++i) {
    char number[12];
    // Zero filling to four digits makes text order equal number order, from 0000 to 0104.
    std::snprintf(number, sizeof number, "%04d", i);
    ledgers.AddCustomer(number, "丸山商事", "");
  }
  Open<SFrm_TokuisakiHELP>([](SFrm_TokuisakiHELP& d) {
    User user(d);
    user.Press(forms::vbKeyReturn);
    // Of 105 customers the first 100 are listed, so the last row, index 99, is 0099.
    EXPECT_EQ(d.List1.ListCount(), 100);
    EXPECT_EQ(d.List1.List(99), "0099\t丸山商事");
    user.Click(d.Text1);
    user.Type("0050");
    user.Press(forms::vbKeyF8);
    // The limit counts from the search text, not from the start of the ledger: 0050 to 0104 are 55
    // rows, which reaches the customers the first search cut off.
    EXPECT_EQ(d.List1.ListCount(), 55);
    EXPECT_EQ(d.List1.List(54), "0104\t丸山商事");
    user.Press(forms::vbKeyEscape);
  });
}

// ---------------------------------------------------------------------------
// Product lookup

class ProductLookup : public lookup_test::DialogTest {};

TEST_F(ProductLookup, RowsOfEachItemWithTheirTabStop) {
  // Added against number order, so 00001 is record 2 and the number list gives records 2, 1.
  ledgers.AddProduct("00002", "ボールペン赤", "4901000000022", "B-2");
  ledgers.AddProduct("00001", "ボールペン黒", "4901000000015", "");
  struct Case {
    int item;
    Strings rows;
    RecordNos recNos;
    std::vector<int32_t> stops;
  };
  // A product without the third item's key is still listed, first, with an empty column. Under
  // item 3 the name is both key and text, and 赤 (U+8D64) sorts before 黒 (U+9ED2), which turns the
  // record order round.
  const Case cases[] = {
      {0, {"00001\tボールペン黒", "00002\tボールペン赤"}, {2, 1}, Columns({10})},
      {1, {"4901000000015\tボールペン黒", "4901000000022\tボールペン赤"}, {2, 1}, Columns({15})},
      {2, {"\tボールペン黒", "B-2\tボールペン赤"}, {2, 1}, Columns({15})},
      {3, {"ボールペン赤\tボールペン赤", "ボールペン黒\tボールペン黒"}, {1, 2}, Columns({27})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Open<SFrm_SyouhinHELP>([&](SFrm_SyouhinHELP& d) {
      User user(d);
      user.ClickItem(d.Combo1, c.item);
      user.Click(d.Command1);
      EXPECT_EQ(Rows(d.List1), c.rows);
      EXPECT_EQ(RecNos(d.List1), c.recNos);
      EXPECT_EQ(d.List1.TabStops(), c.stops);
      // Enter takes the selected first row, hence the comparison with the first expected record
      // number.
      user.Press(forms::vbKeyReturn);
    });
    EXPECT_TRUE(HelpSelected);
    EXPECT_EQ(HelpRecordNo, c.recNos[0]);
    // Cleared so that the next item has to make its own choice to pass.
    HelpSelected = false;
    HelpRecordNo = 0;
  }
  EXPECT_EQ(HelpSyouhinSearchKind, 3);
}

TEST_F(ProductLookup, NothingFoundWarns) {
  ledgers.AddProduct("00001", "ボールペン黒");
  Open<SFrm_SyouhinHELP>([this](SFrm_SyouhinHELP& d) {
    User user(d);
    user.Type("9");
    ui.ExpectMessage("検索データが見つかりません。", forms::MsgKind::Warning);
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(d.ActiveControl(), &d.Text1);
    user.Press(forms::vbKeyEscape);
  });
  EXPECT_FALSE(HelpSelected);
}

// ---------------------------------------------------------------------------
// Slip lookup

class SlipLookup : public lookup_test::DialogTest {
 protected:
  // Adds a slip with a single line left at its defaults and returns its record number. Dates are
  // eight digits, year first, or empty.
  int32_t AddSlip(const std::string& ownNo, const std::string& aiteNo, const std::string& hacchu,
                  const std::string& nouhin, const std::string& company, const std::string& store) {
    fixture::SlipFields slip;
    slip.ownNo = ownNo;
    slip.aiteNo = aiteNo;
    slip.hacchuDate = hacchu;
    slip.nouhinDate = nouhin;
    slip.company = company;
    slip.store = store;
    slip.lines.resize(1);
    return ledgers.AddSlip(slip);
  }
  // Searches `text` under `item` and gives the rows; no row expects the
  // warning.
  Strings Search(int item, const std::string& text, bool nothingFound = false) {
    Strings rows;
    Open<SFrm_DenpyoHELP>([&](SFrm_DenpyoHELP& d) {
      User user(d);
      user.ClickItem(d.Combo1, item);
      // Sets the whole text at once instead of typing it, so blanks and Japanese characters need
      // no key presses.
      d.Text1.SetText(text);
      if (nothingFound) ui.ExpectMessage("検索データが見つかりません。", forms::MsgKind::Warning);
      user.Click(d.Command1);
      // Copied out while the dialog is still open, because the list belongs to it.
      rows = Rows(d.List1);
      user.Press(forms::vbKeyEscape);
    });
    return rows;
  }
};

TEST_F(SlipLookup, RowsOfEachItemWithTheirTabStops) {
  AddSlip("123", "A-77", "20210501", "20210503", "丸山商事", "本店");
  AddSlip("12345678", "", "", "20210430", "青葉物産", "");
  struct Case {
    int item;
    Strings rows;
    std::vector<int32_t> stops;
  };
  // Company and store have a column each here, hence two tab stops. The own number is
  // right-aligned to eight characters, so 123 gets five blanks; dates show with slashes, and a
  // missing key leaves its column empty and sorts first.
  const Case cases[] = {
      {0, {"     123\t丸山商事\t本店", "12345678\t青葉物産\t"}, Columns({10, 32})},
      {1, {"\t青葉物産\t", "A-77\t丸山商事\t本店"}, Columns({13, 35})},
      {2, {"\t青葉物産\t", "2021/05/01\t丸山商事\t本店"}, Columns({12, 34})},
      {3, {"2021/04/30\t青葉物産\t", "2021/05/03\t丸山商事\t本店"}, Columns({12, 34})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Open<SFrm_DenpyoHELP>([&](SFrm_DenpyoHELP& d) {
      User user(d);
      user.ClickItem(d.Combo1, c.item);
      user.Press(forms::vbKeyF8);
      EXPECT_EQ(Rows(d.List1), c.rows);
      EXPECT_EQ(d.List1.TabStops(), c.stops);
      user.Press(forms::vbKeyEscape);
    });
  }
}

TEST_F(SlipLookup, TypedDatesSearchAsTheirKeyOtherTextAsTyped) {
  AddSlip("1", "", "", "20210502", "丸山商事", "");
  AddSlip("2", "", "", "20210503", "青葉物産", "");
  AddSlip("3", "", "", "20210610", "緑川商店", "");
  // Fixes today for this test, since dates typed without a year or month are completed from it:
  // 5/3 becomes 20210503 and 10 becomes 20210610. Under the real date the expected rows would
  // change.
  const dates::ScopedToday today({2021, 6, 15});
  EXPECT_EQ(Search(3, "2021/5/3"), (Strings{"2021/05/03\t青葉物産\t", "2021/06/10\t緑川商店\t"}));
  // The blanks around the date do not stop it from being read as one.
  EXPECT_EQ(Search(3, " 5/3 "), (Strings{"2021/05/03\t青葉物産\t", "2021/06/10\t緑川商店\t"}));
  EXPECT_EQ(Search(3, "10"), (Strings{"2021/06/10\t緑川商店\t"}));  // the 10th of this month
  // Not a date: the text itself is the key, and it sorts after every date.
  EXPECT_EQ(Search(3, "5月3X", true), Strings{});
}

TEST_F(SlipLookup, DeletedSlipsAreNeverListed) {
  AddSlip("1", "P1", "20210501", "20210501", "丸山商事", "");
  const int32_t gone = AddSlip("2", "P2", "20210502", "20210502", "青葉物産", "");
  AddSlip("3", "P3", "20210503", "20210503", "緑川商店", "");
  // Stops the test if the deletion fails, as the counts below would then mean nothing.
  ASSERT_TRUE(ledgers.DeleteSlip(gone));
  for (int item = 0; item < 4; ++item) {
    SCOPED_TRACE(item);
    // An empty text lists from the first entry, so the deleted slip would show under any of the
    // four items if its key were still used.
    const Strings rows = Search(item, "");
    ASSERT_EQ(rows.size(), 2u);
    for (const std::string& row : rows) EXPECT_EQ(row.find("青葉物産"), std::string::npos);
  }
  EXPECT_EQ(Search(0, "2").size(), 1u);  // from 2 on: only 3
  // The highest remaining number is 3, so nothing follows 4 and the warning is expected.
  EXPECT_EQ(Search(0, "4", true), Strings{});
}

TEST_F(SlipLookup, ChoiceGivesTheHeaderRecordNumber) {
  AddSlip("5", "", "", "", "丸山商事", "");
  const int32_t wanted = AddSlip("6", "", "", "", "青葉物産", "");
  Open<SFrm_DenpyoHELP>([](SFrm_DenpyoHELP& d) {
    User user(d);
    user.Type("6");
    user.Press(forms::vbKeyReturn);
    // The typed 6 needs no padding by the user, although its row shows it behind seven blanks.
    // Slip 5 sorts before it and is left out.
    EXPECT_EQ(Rows(d.List1), Strings{"       6\t青葉物産\t"});
    user.Press(forms::vbKeyReturn);
  });
  EXPECT_TRUE(HelpSelected);
  EXPECT_EQ(HelpRecordNo, wanted);
}

// An own number past the eight digits every writer stores is a header the
// rebuild marks deleted: it is no stored slip and is not listed.
TEST_F(SlipLookup, AnOwnNumberNoWriterStoresIsNotListed) {
  AddSlip("123456789", "", "", "", "丸山商事", "");
  AddSlip("12345678", "", "", "", "丸山商事", "");
  // Both slips carry the same company, so only the number shows which one was kept.
  EXPECT_EQ(Search(0, ""), Strings{"12345678\t丸山商事\t"});
}

TEST_F(SlipLookup, DatedNumbersFillTheColumn) {
  // The numbering kind is set before the slip is added. The number already has eight digits, so
  // its row starts without blanks, and its first four digits are enough to find it.
  ledgers.SetDenpyouNoKind(1);
  AddSlip("21050012", "", "", "", "丸山商事", "");
  EXPECT_EQ(Search(0, "2105"), Strings{"21050012\t丸山商事\t"});
}

}  // namespace
