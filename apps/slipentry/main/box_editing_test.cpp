// The boxes of the slip form as the user types into them: the amount cascade
// of the line grid with each rounding setting, the corrected values and the
// totals, the grid's keys and products, the header with the customer and
// its dates, the column and total boxes, the field events and the line rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/slipentry/main/main_form.hpp"
#include "testing/slipentry/date_box_program.hpp"
#include "testing/slipentry/main_test_support.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/focus/date_box.hpp"
#include "common/search/slip_stored.hpp"
#include "lookup/help_main.hpp"
#include "lookup/syouhin_help.hpp"
#include "lookup/tokuisaki_help.hpp"

namespace tavrel {

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using slipentry::kWorking;
using tavrel_test::SlashedDate;

class BoxEditing : public tavrel_test::TavrelTest {
 protected:
  // The form with the focus in the first box.
  Sfrm_Main& OpenEditing() {
    Sfrm_Main& f = Open();
    user->Focus(f.RText01[0]);
    return f;
  }
  forms::TextBox& Cell(int row, int column) { return form->MText01[row * 20 + column]; }
  Typ_DMeisai& Line(int row) { return form->slip.DMeisaiBuff[kWorking][row]; }
  Typ_DHead& Head() { return form->slip.DHeadBuff[kWorking]; }
  // Focuses the box and types `text` over its selected content.
  void TypeInto(forms::TextBox& box, const std::string& text) {
    user->Focus(box);
    user->Type(text);
  }
  void Clear(forms::TextBox& box) {
    user->Focus(box);
    user->Press(forms::vbKeyBack);
  }
  // 登録 by F7, its question answered Yes and the slip stored as own slip
  // number `ownNo`; the stored header of the slip on screen.
  Typ_DHead SaveByF7(const std::string& ownNo) {
    ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                    MsgResult::Yes);
    ui.ExpectMessage("登録しました。\r\n自社伝票№：" + ownNo, MsgKind::Information);
    user->Press(forms::vbKeyF7);
    ui.Verify();
    Typ_DHead stored{};
    EXPECT_TRUE(Fnc_ReadDHead(form->LoadDHeadRecNo, stored));
    return stored;
  }
  int32_t Customer(const std::string& number, int16_t closing, int16_t months, int16_t day, uint8_t type = 0) {
    Typ_Tokui t{};
    t.TokuisakiNo.Set(number);
    t.SyaName.Set("丸山商事");
    t.TenName.Set("本店");
    Typ_Tokui2 t2{};
    t2.Shimebi = closing;
    t2.SeikyuTsuki = months;
    t2.SeikyuBi = day;
    t2.DenpyouSyurui = type;
    return ledgers().AddCustomer(t, t2);
  }
};

// --- The amount cascade ------------------------------------------------------------------

TEST_F(BoxEditing, CostAmountRoundsByTheCostSetting) {
  struct Case {
    uint8_t setting;
    const char* amount;
  };
  for (const Case c : {Case{1, "101"}, Case{2, "101"}, Case{0, "100"}}) {
    SetOption(kanri_option::kCostRounding, c.setting);
    OpenEditing();
    TypeInto(Cell(0, 14), "100.50");
    TypeInto(Cell(0, 11), "1");
    EXPECT_EQ(Cell(0, 16).Text(), c.amount) << "setting " << int(c.setting);
    EXPECT_EQ(form->RText02[23].Text(), c.amount);
    const int64_t stored = Line(0).GenkaKingaku.raw;
    EXPECT_EQ(stored, std::stoll(c.amount) * 10000);
    EXPECT_EQ(Cell(0, 14).Text(), "100.50") << "formatted once left";
    Close();
  }
}

TEST_F(BoxEditing, QuantityFollowsCasesAndPricesFormatAsTyped) {
  OpenEditing();
  TypeInto(Cell(0, 6), "2.5");
  TypeInto(Cell(0, 8), "1.5");
  EXPECT_EQ(Cell(0, 11).Text(), "3.7");
  EXPECT_EQ(Line(0).Suuryou, 37);
  EXPECT_EQ(form->RText02[21].Text(), "3.7");

  // Cases while 入数 is empty give no quantity.
  TypeInto(Cell(1, 11), "5");
  TypeInto(Cell(1, 8), "3");
  EXPECT_EQ(Cell(1, 11).Text(), "0");

  // A quantity the 数量 box cannot hold is no quantity.
  TypeInto(Cell(2, 6), "500");
  TypeInto(Cell(2, 8), "2500");
  EXPECT_EQ(Cell(2, 11).Text(), "0");
  EXPECT_EQ(Line(2).Suuryou, 0);

  user->Focus(Cell(3, 17));
  for (const char* key : {"1", "2", "3"}) user->Type(key);
  EXPECT_EQ(Cell(3, 17).Text(), "123");
  user->Type("4");
  EXPECT_EQ(Cell(3, 17).Text(), "1,234");
  const int64_t price = Line(3).BaiTanka.raw;
  EXPECT_EQ(price, 1234 * 10000LL);
  TypeInto(Cell(4, 17), "12.");
  EXPECT_EQ(Cell(4, 17).Text(), "12");

  TypeInto(Cell(5, 1), "あいうえおかきくけこさしすab");
  EXPECT_EQ(Cell(5, 1).Text(), "あいうえおかきくけこさしa");
  EXPECT_EQ(Line(5).Hinmei.Text(), "あいうえおかきくけこさしa");
}

TEST_F(BoxEditing, CorrectedValuesAndTheirTotals) {
  OpenEditing();
  TypeInto(Cell(0, 14), "100");
  TypeInto(Cell(0, 17), "200");
  TypeInto(Cell(0, 11), "5");
  TypeInto(Cell(0, 10), "4");
  EXPECT_EQ(Cell(0, 15).Text(), "400");
  EXPECT_EQ(Cell(0, 18).Text(), "800");
  EXPECT_EQ(form->RText02[22].Text(), "4");
  EXPECT_EQ(form->RText02[24].Text(), "400");
  EXPECT_EQ(form->RText02[26].Text(), "800");

  // Emptying 原単価: 0.00, and 0 for both cost amounts of a corrected line.
  Clear(Cell(0, 14));
  user->Tab();
  EXPECT_EQ(Cell(0, 14).Text(), "0.00");
  EXPECT_EQ(Cell(0, 16).Text(), "0");
  EXPECT_EQ(Cell(0, 15).Text(), "0");
  EXPECT_EQ(Line(0).TeiseiGenkaKingaku.Text(), "0");

  // Clearing the only corrected quantity blanks everything corrected.
  Clear(Cell(0, 10));
  EXPECT_EQ(Cell(0, 15).Text(), "");
  EXPECT_EQ(Cell(0, 18).Text(), "");
  EXPECT_EQ(form->RText02[22].Text(), "");
  EXPECT_TRUE(Head().TeiseiGoukeiSuuryou.IsBlank());
  EXPECT_EQ(form->RText02[24].Text(), "");
  EXPECT_EQ(form->RText02[26].Text(), "");

  // A hand-typed amount reaches the corrected total at once.
  TypeInto(Cell(1, 18), "300");
  EXPECT_EQ(form->RText02[26].Text(), "1,300");  // 300 corrected + 1,000 of line 1
  TypeInto(Cell(2, 19), "700");
  EXPECT_EQ(form->RText02[26].Text(), "2,000");
  EXPECT_EQ(Head().TeiseiBaikaKingakuGoukei.Text(), "2000");
}

// 訂正後合計数量 counts every line once a line is corrected: the corrected
// quantity where a line has one, its quantity elsewhere. Line 2's quantity
// is typed last, so the total follows a change of 数量 too. The box shows
// it at once, the save stores its tenths, the slip prints it as 合計訂正数量.
TEST_F(BoxEditing, TheCorrectedTotalQuantityCountsEveryLine) {
  struct Case {
    const char* what;
    const char* corrected[2];  // 訂正後数量 of lines 1 and 2 (quantities 3 and 1.5); nullptr: none
    const char* shown;         // 訂正後合計数量
    const char* stored;        // the header's digits of tenths; "" blank
    const char* printed;       // 合計訂正数量 on the grid; nullptr: nothing printed there
  };
  const Case cases[] = {
      {"no line corrected", {nullptr, nullptr}, "", "", nullptr},
      {"line 1 corrected", {"2.5", nullptr}, "4", "40", "S1 L23 C71 '4'\n"},
      {"both lines corrected", {"2.5", "1"}, "3.5", "35", "S1 L23 C71 '35'\n"},
      {"line 1 corrected to 0", {"0", nullptr}, "1.5", "15", "S1 L23 C71 '15'\n"},
      {"both lines corrected to 0", {"0", "0"}, "0", "0", "S1 L23 C71 '0'\n"},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenEditing();
    TypeInto(Cell(0, 1), "品1");
    TypeInto(Cell(0, 11), "3");
    if (c.corrected[0]) TypeInto(Cell(0, 10), c.corrected[0]);
    TypeInto(Cell(1, 1), "品2");
    if (c.corrected[1]) TypeInto(Cell(1, 10), c.corrected[1]);
    TypeInto(Cell(1, 11), "1.5");
    EXPECT_EQ(form->RText02[21].Text(), "4.5");
    EXPECT_EQ(form->RText02[22].Text(), c.shown);
    EXPECT_EQ(Head().TeiseiGoukeiSuuryou.Text(1), c.stored);

    const Typ_DHead stored = SaveByF7(std::to_string(++saved));
    EXPECT_EQ(stored.TeiseiGoukeiSuuryou.Text(1), c.stored);
    EXPECT_EQ(stored.TeiseiGoukeiSuuryou.IsBlank(), *c.stored == '\0');
    EXPECT_EQ(int32_t{stored.GoukeiSuuryou}, 45);

    bench.device.ClearEvents();
    ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    user->Press(forms::vbKeyF4);
    ui.Verify();
    const std::string printed = bench.device.GridText(0, 0);
    EXPECT_NE(printed.find("S1 L23 C62 '45'\n"), std::string::npos) << printed;  // 合計数量
    if (c.printed) {
      EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
    } else {
      for (int column = 66; column <= 72; ++column) {
        EXPECT_EQ(printed.find("S1 L23 C" + std::to_string(column) + " "), std::string::npos) << printed;
      }
    }
    Close();
  }
}

// A stored slip keeps the 訂正後合計数量 it holds until a line of it changes:
// the recall shows it, a save with its lines as they were stores it as it
// was, and a changed quantity counts every line.
TEST_F(BoxEditing, AStoredCorrectedTotalQuantityStaysUntilALineChanges) {
  Typ_DHead head{};
  head.JisyaDenpyouNo = Currency::FromRaw(5 * Currency::kScale);
  head.JisyaDenpyouNoText.Set("5");
  head.GoukeiSuuryou = 45;
  head.TeiseiGoukeiSuuryou.Set("25");  // the corrected line alone
  std::vector<Typ_DMeisai> lines(2);
  lines[0].Hinmei.Set("品1");
  lines[0].Suuryou = 30;
  lines[0].TeiseiSuuryou.Set("25");
  lines[1].Hinmei.Set("品2");
  lines[1].Suuryou = 15;
  const int32_t recNo = ledgers().AddSlip(head, lines);

  OpenEditing();
  Recall("5");
  ASSERT_EQ(form->LoadDHeadRecNo, recNo);
  EXPECT_EQ(form->RText02[22].Text(), "2.5");
  // A header box changed, the lines as stored.
  TypeInto(form->HText01[10], "2");
  EXPECT_EQ(SaveByF7("5").TeiseiGoukeiSuuryou.Text(1), "25");

  Recall("5");
  TypeInto(Cell(1, 11), "2");
  EXPECT_EQ(form->RText02[22].Text(), "4.5");
  EXPECT_EQ(SaveByF7("5").TeiseiGoukeiSuuryou.Text(1), "45");
}

TEST_F(BoxEditing, TotalsTooWideForTheirBoxKeepTheSum) {
  OpenEditing();
  Cell(0, 1).SetText("大口");
  Cell(0, 19).SetText("600000000");
  Cell(1, 19).SetText("600000000");
  EXPECT_EQ(form->RText02[25].Text(), "");
  const int64_t sum = Head().BaikaKingakuGoukei.raw;
  EXPECT_EQ(sum, 1200000000 * 10000LL);
  // Passing through the empty total box keeps the sum, and the save stores it.
  user->Focus(form->RText02[25]);
  user->Tab();
  const int64_t kept = Head().BaikaKingakuGoukei.raw;
  EXPECT_EQ(kept, 1200000000 * 10000LL);
  const Typ_DHead stored = SaveByF7("1");
  const int64_t saved = stored.BaikaKingakuGoukei.raw;
  EXPECT_EQ(saved, 1200000000 * 10000LL);

  // Typed text is stored; a shown total left unchanged stays.
  TypeInto(form->RText02[25], "500");
  user->Tab();
  const int64_t typed = Head().BaikaKingakuGoukei.raw;
  EXPECT_EQ(typed, 500 * 10000LL);
  Cell(2, 16).SetText("1234");
  EXPECT_EQ(form->RText02[23].Text(), "1,234");
  user->Focus(form->RText02[23]);
  user->Tab();
  const int64_t cost = Head().GenkaKingakuGoukei.raw;
  EXPECT_EQ(cost, 1234 * 10000LL);
  EXPECT_EQ(form->RText02[23].Text(), "1,234");
}

// --- The line grid ---------------------------------------------------------------------------

TEST_F(BoxEditing, MoneyColumnsEditPlainAndShowFormatted) {
  OpenEditing();
  TypeInto(Cell(0, 14), "1234.5");
  user->Tab();
  EXPECT_EQ(Cell(0, 14).Text(), "1,234.50");
  user->Focus(Cell(0, 14));
  EXPECT_EQ(Cell(0, 14).Text(), "1234.5");
  EXPECT_EQ(Cell(0, 14).SelLength(), 6);
  user->Type("12.345");
  user->Tab();
  EXPECT_EQ(Cell(0, 14).Text(), "12.35");
  Cell(1, 16).SetText("1234");
  user->Focus(Cell(1, 16));
  EXPECT_EQ(Cell(1, 16).Text(), "1,234");
}

// A unit price or an amount is rounded once, from the digits as typed or
// pasted, by its setting (half up here): 88.12499 is 88.12, never first read
// to four decimals (88.1250) and then rounded again. (The 売単価 box keeps 7
// bytes, too few for such a fraction.)
TEST_F(BoxEditing, PricesAndAmountsAreRoundedOnceFromTheDigitsTyped) {
  struct Case {
    int column;
    const char* typed;
    const char* shown;
    int64_t stored;  // GenTanka (x 100) or BaikaKingaku, in whole units
  };
  const Case cases[] = {
      {14, "88.12499", "88.12", 8812},  {14, "-88.12499", "-88.12", -8812}, {14, "88.125", "88.13", 8813},
      {14, "0.00499", "0.00", 0},       {19, "1234.49995", "1,234", 1234},  {19, "-199.49995", "-199", -199},
      {19, "199.5", "200", 200},
  };
  OpenEditing();
  int16_t row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " \"" + c.typed + "\"");
    forms::TextBox& box = Cell(row, c.column);
    user->Focus(box);
    box.SetText(c.typed);  // as a paste gives it, in one change
    user->Tab();
    EXPECT_EQ(box.Text(), c.shown);
    const Typ_DMeisai& line = Line(row);
    EXPECT_EQ(int64_t{(c.column == 14 ? line.GenTanka : line.BaikaKingaku).raw}, c.stored * 10000);
    row = static_cast<int16_t>((row + 1) % 6);
  }
}

TEST_F(BoxEditing, ProductsByNumberAndFromTheList) {
  SetOption(kanri_option::kGoodsFixedDigits, 1);
  SetOption(kanri_option::kGoodsDigits, 6);
  Typ_Goods pen{};
  pen.SyouhinNo.Set("000034");
  pen.Hinmei.Set("ボールペン黒");
  pen.Irisu = 120;
  pen.BaiTanka = Currency::FromRaw(150 * 10000LL);
  const int32_t penRec = ledgers().AddProduct(pen);
  OpenEditing();

  // Enter pads the number and fills the line.
  TypeInto(Cell(0, 0), "34");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(Line(0).SyouhinRecNo, penRec);
  EXPECT_EQ(Cell(0, 0).Text(), "000034");
  EXPECT_EQ(Cell(0, 1).Text(), "ボールペン黒");
  EXPECT_EQ(Cell(0, 6).Text(), "12");
  EXPECT_EQ(form->ActiveControl(), &Cell(0, 1));

  // Enter in an emptied number box: no product, 品名 kept, on to the next box.
  Clear(Cell(0, 0));
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(Line(0).SyouhinRecNo, 0);
  EXPECT_EQ(Cell(0, 1).Text(), "ボールペン黒");
  EXPECT_EQ(form->ActiveControl(), &Cell(0, 1));

  // The list key does nothing outside the number column; in it the list opens
  // and the chosen product is not looked up again when the box is left.
  user->Focus(Cell(1, 3));
  user->Press(forms::vbKeyF3);
  user->Focus(Cell(1, 0));
  ui.ExpectModal<SFrm_SyouhinHELP>("SFrm_SyouhinHELP", [&](SFrm_SyouhinHELP& d) {
    HelpRecordNo = penRec;
    HelpSelected = true;
    d.Unload();
  });
  user->Press(forms::vbKeyF3);
  ui.Verify();
  EXPECT_EQ(Line(1).SyouhinRecNo, penRec);
  EXPECT_EQ(form->ActiveControl(), &Cell(1, 1));
  EXPECT_TRUE(ledgers().Folder().waits.empty());
}

// 登録 by its key, its menu item or its button with the line's 原単価 typed
// and not yet left stores what leaving the box shows (the button's click
// leaves it first): the box, the stored line, the recalled slip and its print
// hold one value, two decimals (the print's cells: hundredths). A product
// whose cost has more decimals gives the line the cost its box shows.
TEST_F(BoxEditing, TheWriteFromInsideALinePriceStoresWhatLeavingTheBoxShows) {
  struct Entry {
    const char* name;
    std::function<void()> write;
  };
  const Entry entries[] = {
      {"F7", [this] { user->Press(forms::vbKeyF7); }},
      {"the menu", [this] { user->Menu(form->MENU_WRITE); }},
      {"the button", [this] { user->Click(form->Command3[0]); }},
  };
  int saved = 0;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    OpenEditing();
    TypeInto(Cell(0, 1), "ボルト");
    TypeInto(Cell(0, 11), "1000");
    TypeInto(Cell(0, 14), "88.1256");
    ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                    MsgResult::Yes);
    ui.ExpectMessage("登録しました。\r\n自社伝票№：" + std::to_string(++saved), MsgKind::Information);
    entry.write();
    ui.Verify();
    EXPECT_EQ(Cell(0, 14).Text(), "88.13");
    EXPECT_EQ(Cell(0, 16).Text(), "88,130");
    Typ_DHead head{};
    std::vector<Typ_DMeisai> lines;
    int16_t count = 0;
    ASSERT_TRUE(Fnc_ReadDenpyou(form->LoadDHeadRecNo, head, lines, count));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(int64_t{lines[0].GenTanka.raw}, 8813 * 10000LL);
    EXPECT_EQ(int64_t{lines[0].GenkaKingaku.raw}, 88130 * 10000LL);

    Recall(std::to_string(saved));
    EXPECT_EQ(Cell(0, 14).Text(), "88.13");
    EXPECT_EQ(Cell(0, 16).Text(), "88,130");
    bench.device.ClearEvents();
    ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question,
                    MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    user->Press(forms::vbKeyF4);
    ui.Verify();
    const std::string printed = bench.device.GridText(0, 0);
    EXPECT_NE(printed.find("S1 L11 C81 '8813'\n"), std::string::npos) << printed;  // in hundredths
    EXPECT_EQ(printed.find("8812"), std::string::npos) << printed;
  }

  // A product with 88.1256 (an older record): the line takes 88.13.
  Typ_Goods nut{};
  nut.SyouhinNo.Set("7");
  nut.Hinmei.Set("ナット");
  nut.GenTanka = Currency::FromRaw(881256 * 100LL);
  ledgers().AddProduct(nut);
  OpenEditing();
  TypeInto(Cell(0, 11), "1000");
  TypeInto(Cell(0, 0), "7");
  user->Tab();
  EXPECT_EQ(Cell(0, 1).Text(), "ナット");
  EXPECT_EQ(int64_t{Line(0).GenTanka.raw}, 8813 * 10000LL);
  EXPECT_EQ(Cell(0, 16).Text(), "88,130");
  user->Focus(Cell(0, 14));
  EXPECT_EQ(Cell(0, 14).Text(), "88.13");
}

TEST_F(BoxEditing, UpAndDownAcrossTheArrays) {
  OpenEditing();
  user->Focus(Cell(8, 0));
  user->Press(forms::vbKeyDown);
  EXPECT_EQ(form->ActiveControl(), &form->RText02[0]);
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(form->ActiveControl(), &Cell(8, 0));
  user->Focus(Cell(0, 0));
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(form->ActiveControl(), &form->HText01[10]);
  user->Focus(form->RText01[0]);
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(form->ActiveControl(), &form->Text1);
}

TEST_F(BoxEditing, LineRowsInsertAndDelete) {
  OpenEditing();
  for (int r = 0; r < 9; ++r) {
    Cell(r, 1).SetText("品" + std::to_string(r));
    Cell(r, 11).SetText(std::to_string(r + 1));
  }
  EXPECT_EQ(Head().GoukeiSuuryou, 450);
  user->Focus(Cell(3, 0));
  user->Press(forms::vbKeyF12);
  EXPECT_EQ(Cell(3, 1).Text(), "");
  EXPECT_EQ(Cell(4, 1).Text(), "品3");
  EXPECT_EQ(Cell(8, 1).Text(), "品7");
  EXPECT_EQ(Head().GoukeiSuuryou, 360);  // the former row 8 (quantity 9) is gone
  EXPECT_EQ(form->RText02[21].Text(), "36");
  EXPECT_EQ(form->ActiveControl(), &Cell(3, 0));
  // The keys in any other column leave the rows alone.
  user->Focus(Cell(2, 1));
  user->Press(forms::vbKeyF2);
  user->Press(forms::vbKeyF12);
  EXPECT_EQ(Cell(2, 1).Text(), "品2");
  EXPECT_EQ(Cell(3, 1).Text(), "");
  // Deleting the empty row moves the rows below up.
  user->Focus(Cell(3, 0));
  user->Press(forms::vbKeyF2);
  EXPECT_EQ(Cell(3, 1).Text(), "品3");
  EXPECT_EQ(Cell(8, 1).Text(), "");

  // The corrected total counts every line, the uncorrected ones by their
  // quantities (3, 4, 5, 6, 7 and 8), and follows a deleted row; one that
  // comes to 0 is "0", not blank.
  Cell(0, 10).SetText("5");
  Cell(1, 10).SetText("-32");
  EXPECT_EQ(Head().TeiseiGoukeiSuuryou.Text(), "60");
  user->Focus(Cell(5, 0));
  user->Press(forms::vbKeyF2);
  EXPECT_EQ(Head().TeiseiGoukeiSuuryou.Text(), "0");
}

// --- Header -----------------------------------------------------------------------------------

TEST_F(BoxEditing, BillingDateFollowsTheOrderDateAndTheCustomersTerms) {
  Customer("15", 15, 1, 0);
  Customer("31", 31, 2, 30);
  Customer("20", 20, 0, 31);
  struct Case {
    const char* customer;
    const char* ordered;
    const char* billing;
  };
  const Case cases[] = {
      {"15", "2024/11/14", "20241231"}, {"15", "2024/11/15", "20250131"}, {"31", "2023/12/05", "20240229"},
      {"20", "2024/01/20", "20240229"}, {"20", "2024/04/19", "20240430"},
  };
  OpenEditing();
  for (const Case& c : cases) {
    TypeInto(form->HText01[0], c.customer);
    user->Press(forms::vbKeyReturn);
    TypeInto(form->HText01[8], c.ordered);
    user->Tab();
    EXPECT_EQ(Head().SeikyuDate.Text(), c.billing) << c.customer << " " << c.ordered;
  }
  EXPECT_EQ(form->RText02[28].Text(), "2024/04/30");
  // A time alone is no date: it stays, with a message, and nothing changes.
  TypeInto(form->HText01[8], "10:30");
  ui.ExpectMessage(kMsgNotADate, forms::MsgKind::Warning);
  user->Tab();
  ui.Verify();
  EXPECT_EQ(form->HText01[8].Text(), "10:30");
  EXPECT_EQ(form->ActiveControl(), &form->HText01[8]);
  EXPECT_EQ(Head().HacchuDate.Text(), "20240419");
  EXPECT_EQ(Head().SeikyuDate.Text(), "20240430");
  // An emptied order date empties the billing date.
  Clear(form->HText01[8]);
  user->Tab();
  EXPECT_EQ(Head().SeikyuDate.Text(0), "        ");
  EXPECT_EQ(form->RText02[28].Text(), "");
}

// The billing date the save stores, over the ways a customer and an order
// date reach the slip: the order date preset to today (2024/11/14), the
// customer by its number left by Enter, Tab or a click, or from the list,
// then another customer, the order date typed, and a billing date typed
// afterwards. Customer 00015 closes on the 15th and bills at the end of the
// next month, 00020 closes on the 20th and bills at the end of the month.
TEST_F(BoxEditing, TheSavedSlipHasTheBillingDateOfItsCustomerAndOrderDate) {
  dates::ScopedToday today({2024, 11, 14});
  SetOption(kanri_option::kOrderDateToday, 1);
  const int32_t fifteen = Customer("00015", 15, 1, 0);
  const int32_t twenty = Customer("00020", 20, 0, 31);
  using Step = std::function<void()>;
  const auto byNumber = [this](const char* number, int16_t key) -> Step {
    return [this, number, key] {
      TypeInto(form->HText01[0], number);
      if (key != 0) {
        user->Press(key);
      } else {
        user->Click(form->HText01[6]);
      }
    };
  };
  const auto fromList = [this](int32_t recNo) -> Step {
    return [this, recNo] {
      ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [recNo](SFrm_TokuisakiHELP& d) {
        HelpRecordNo = recNo;
        HelpSelected = true;
        d.Unload();
      });
      user->Click(form->Command4);
      ui.Verify();
    };
  };
  const auto typed = [this](int box, const char* text) -> Step {
    return [this, box, text] {
      TypeInto(box == 28 ? form->RText02[28] : form->HText01[box], text);
      user->Tab();
    };
  };
  const auto passedThrough = [this](int box) -> Step {
    return [this, box] {
      user->Focus(form->HText01[box]);
      user->Tab();
    };
  };
  const Step emptiedCustomer = [this] {
    Clear(form->HText01[0]);
    user->Press(forms::vbKeyReturn);
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* billing;
    const char* ordered = "20241114";
  };
  const Case cases[] = {
      {"preset date, customer by Enter", {byNumber("00015", forms::vbKeyReturn)}, "20241231"},
      {"preset date, customer by Tab", {byNumber("00015", forms::vbKeyTab)}, "20241231"},
      {"preset date, customer by a click", {byNumber("00015", 0)}, "20241231"},
      {"preset date, customer from the list", {fromList(fifteen)}, "20241231"},
      {"another customer by Enter",
       {byNumber("00015", forms::vbKeyReturn), byNumber("00020", forms::vbKeyReturn)}, "20241130"},
      {"another customer by Tab", {byNumber("00015", forms::vbKeyTab), byNumber("00020", forms::vbKeyTab)},
       "20241130"},
      {"another customer from the list", {fromList(fifteen), fromList(twenty)}, "20241130"},
      {"the order date typed after the customer",
       {byNumber("00015", forms::vbKeyReturn), typed(8, "2024/11/25")}, "20250131", "20241125"},
      {"the order date typed before the customer", {typed(8, "2024/11/25"), byNumber("00020", forms::vbKeyTab)},
       "20241231", "20241125"},
      {"a billing date typed afterwards stands while its inputs are passed through",
       {fromList(fifteen), typed(28, "2024/12/20"), passedThrough(8), passedThrough(0)}, "20241220"},
      {"a billing date typed afterwards gives way to another customer",
       {fromList(fifteen), typed(28, "2024/12/20"), fromList(twenty)}, "20241130"},
      {"a billing date typed afterwards gives way to another order date",
       {fromList(fifteen), typed(28, "2024/12/20"), typed(8, "2024/11/25")}, "20250131", "20241125"},
      {"the customer taken off", {fromList(fifteen), emptiedCustomer}, ""},
  };
  int saved = 0;
  std::string typedByHand;  // the own number of the slip saved with 2024/12/20
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEditing();
    TypeInto(Cell(0, 1), "品");
    for (const Step& step : c.steps) step();
    const Typ_DHead stored = SaveByF7(std::to_string(++saved));
    EXPECT_EQ(stored.HacchuDate.Text(1), c.ordered);
    EXPECT_EQ(stored.SeikyuDate.Text(1), c.billing);
    EXPECT_EQ(form->RText02[28].Text(), SlashedDate(c.billing));
    if (std::string(c.billing) == "20241220") typedByHand = std::to_string(saved);
  }

  // A recall is no change of either input: the slip with the billing date
  // typed by hand, recalled, passed through and saved again, keeps it.
  ASSERT_FALSE(typedByHand.empty());
  OpenEditing();
  user->Focus(form->Text1);
  user->Type(typedByHand);
  user->Tab();
  ASSERT_EQ(Head().SeikyuDate.Text(1), "20241220");
  passedThrough(0)();
  passedThrough(8)();
  const Typ_DHead stored = SaveByF7(typedByHand);
  EXPECT_EQ(stored.SeikyuDate.Text(1), "20241220");
}

// The order date as the user clicks into it and types, with the billing
// date that follows it: the table every program with a date box plays.
TEST_F(BoxEditing, OrderDateAsTheUserTypesIt) {
  tavrel_test::AddDateBoxCustomer(ledgers());
  testui::DateBoxPlay play;
  play.open = [this] {
    return tavrel_test::OpenOrderDate(
        ui, [this](const std::string& text) { ui.ExpectMessage(text, MsgKind::Warning); }, [this] { ui.Verify(); });
  };
  play.actor = [](testui::DateBoxProgram& p) { return std::make_unique<testui::ModelActor>(*p.form); };
  testui::PlayDateBoxCases(play);
}

// An era date typed into the order date keeps its era: the preset delivery
// date follows the date it names, not a year of the 2000s made of its digits.
TEST_F(BoxEditing, AnEraOrderDateIsTheDateItNames) {
  SetOption(kanri_option::kPresetDelivery, 1);
  SetOption(kanri_option::kDeliveryDays, 1);
  for (const char* era : {"R8/12/20", "R081220", "r8/12/20"}) {
    SCOPED_TRACE(era);
    OpenEditing();
    TypeInto(form->HText01[8], era);
    EXPECT_EQ(form->HText01[8].Text(), era);
    user->Tab();
    EXPECT_EQ(form->HText01[8].Text(), "2026/12/20");
    EXPECT_EQ(Head().HacchuDate.Text(1), "20261220");
    EXPECT_EQ(form->HText01[9].Text(), "2026/12/21");
    EXPECT_EQ(Head().NouhinDate.Text(1), "20261221");
  }
}

TEST_F(BoxEditing, DeliveryDatePresetNeverOverwritesATypedOne) {
  SetOption(kanri_option::kPresetDelivery, 1);
  SetOption(kanri_option::kDeliveryDays, 5);
  OpenEditing();
  TypeInto(form->HText01[8], "2024/02/26");
  user->Tab();
  EXPECT_EQ(form->HText01[9].Text(), "2024/03/02");
  EXPECT_EQ(Head().NouhinDate.Text(), "20240302");
  TypeInto(form->HText01[9], "2024/03/10");
  TypeInto(form->HText01[8], "2024/02/27");
  user->Tab();
  EXPECT_EQ(form->HText01[9].Text(), "2024/03/10");
}

// The delivery date under the preset (1 day) as the saved slip holds it:
// preset with the order date whenever that is set, the start-up's today
// included, and carried along by a changed order date; a date the user typed
// stands, and so does the one a recalled slip holds.
TEST_F(BoxEditing, TheDeliveryDateFollowsTheOrderDate) {
  dates::ScopedToday today({2024, 11, 14});
  SetOption(kanri_option::kOrderDateToday, 1);
  SetOption(kanri_option::kPresetDelivery, 1);
  SetOption(kanri_option::kDeliveryDays, 1);
  using Step = std::function<void()>;
  const auto typed = [this](int box, const char* text) -> Step {
    return [this, box, text] {
      if (*text) {
        TypeInto(form->HText01[box], text);
      } else {
        Clear(form->HText01[box]);
      }
      user->Tab();
    };
  };
  const auto passedThrough = [this](int box) -> Step {
    return [this, box] {
      user->Focus(form->HText01[box]);
      user->Tab();
    };
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* ordered;
    const char* delivered;
  };
  const Case cases[] = {
      {"the order date preset and never focused", {}, "20241114", "20241115"},
      {"the order date passed through", {passedThrough(8)}, "20241114", "20241115"},
      {"the order date changed", {typed(8, "2024/11/20")}, "20241120", "20241121"},
      {"the order date changed twice", {typed(8, "2024/11/20"), typed(8, "2024/11/30")}, "20241130", "20241201"},
      {"the preset delivery date passed through, then the order date changed",
       {passedThrough(9), typed(8, "2024/11/20")}, "20241120", "20241121"},
      {"the delivery date typed, then the order date changed",
       {typed(9, "2024/12/05"), typed(8, "2024/11/20")}, "20241120", "20241205"},
      {"the delivery date emptied, then the order date changed",
       {typed(9, ""), typed(8, "2024/11/20")}, "20241120", "20241121"},
      {"the order date emptied", {typed(8, "")}, "", ""},
  };
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenEditing();
    TypeInto(Cell(0, 1), "品");
    for (const Step& step : c.steps) step();
    EXPECT_EQ(form->HText01[9].Text(), SlashedDate(c.delivered));
    const Typ_DHead stored = SaveByF7(std::to_string(++saved));
    EXPECT_EQ(stored.HacchuDate.Text(1), c.ordered);
    EXPECT_EQ(stored.NouhinDate.Text(1), c.delivered);
  }

  // A recalled slip's delivery date stands when its order date changes.
  OpenEditing();
  Recall("1");
  typed(8, "2024/11/20")();
  EXPECT_EQ(form->HText01[9].Text(), "2024/11/15");

  // Slip after slip with the screen cleared by each save: each has its
  // delivery date.
  SetOption(kanri_option::kClearAfterSave, 1);
  OpenEditing();
  for (int i = 0; i < 3; ++i) {
    TypeInto(Cell(0, 1), "品");
    ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                    MsgResult::Yes);
    ui.ExpectMessage("登録しました。\r\n自社伝票№：" + std::to_string(++saved), MsgKind::Information);
    user->Press(forms::vbKeyF7);
    ui.Verify();
    EXPECT_EQ(form->HText01[9].Text(), "2024/11/15") << "the next slip";
    Typ_DHead stored{};
    ASSERT_TRUE(Fnc_ReadDHead(saved, stored));
    EXPECT_EQ(stored.NouhinDate.Text(1), "20241115");
  }
}

TEST_F(BoxEditing, CustomerNumberByEnterByMouseAndBeforeASave) {
  SetOption(kanri_option::kTokuiFixedDigits, 1);
  SetOption(kanri_option::kTokuiDigits, 4);
  const int32_t shop = Customer("0012", 0, 0, 0, 1);
  const int32_t other = Customer("0077", 0, 0, 0);
  OpenEditing();
  TypeInto(form->HText01[0], "12");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(Head().TokuiRecNo, shop);
  EXPECT_EQ(form->HText01[0].Text(), "0012");
  EXPECT_EQ(form->HText01[1].Text(), "丸山商事");
  EXPECT_EQ(form->RText02[27].Text(), "2");
  EXPECT_EQ(form->ActiveControl(), &form->HText01[1]);

  // Enter with the unchanged number of the resolved customer reads nothing.
  {
    fixture::OtherHandle locked(dataslot::kTokui);
    ASSERT_TRUE(locked.Lock(shop));
    user->Focus(form->HText01[0]);
    user->Press(forms::vbKeyReturn);
    EXPECT_EQ(form->ActiveControl(), &form->HText01[1]);
    EXPECT_TRUE(ledgers().Folder().waits.empty());
  }

  // An unknown number left by mouse is told; the box shows the slip's
  // customer again.
  TypeInto(form->HText01[0], "9999");
  ui.ExpectMessage("入力された得意先№の得意先はありません。\r\n得意先№：9999", MsgKind::Warning);
  user->Focus(form->HText01[2]);
  ui.Verify();
  EXPECT_EQ(form->HText01[0].Text(), "0012");
  EXPECT_EQ(Head().TokuiRecNo, shop);

  // F7 with a number still in the box: looked up and stored before the save.
  Cell(0, 1).SetText("品");
  TypeInto(form->HText01[0], "0077");
  const Typ_DHead stored = SaveByF7("1");
  EXPECT_EQ(stored.TokuiRecNo, other);

  // The list button equals the list key in the number box.
  ui.ExpectModal<SFrm_TokuisakiHELP>("SFrm_TokuisakiHELP", [](SFrm_TokuisakiHELP& d) { d.Unload(); });
  user->Click(form->Command4);
  ui.Verify();
}

// "1" in 得意先№ or 商品№ with zero fill on finds customer or product 00001
// whichever way the box is left, as Enter finds it. (Unknown and emptied
// numbers: TheCustomerBoxShowsTheCustomerTheSlipHolds and
// TheProductBoxShowsTheProductTheLineHolds.)
TEST_F(BoxEditing, ATypedNumberFindsTheSameByEnterTabOrAClick) {
  ledgers().SetZeroFill(LedgerNo::Customers, 5);
  ledgers().SetZeroFill(LedgerNo::Products, 5);
  const int32_t shop = Customer("00001", 0, 0, 0);
  const int32_t pen = ledgers().AddProduct("00001", "ボールペン黒");
  struct Way {
    const char* name;
    int16_t key;  // 0: a click elsewhere
  };
  const Way ways[] = {{"Enter", forms::vbKeyReturn}, {"Tab", forms::vbKeyTab}, {"a click", 0}};
  for (const bool product : {false, true}) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(product ? "商品№, " : "得意先№, ") + way.name);
      OpenEditing();
      forms::TextBox& box = product ? Cell(0, 0) : form->HText01[0];
      const auto linked = [&] { return product ? Line(0).SyouhinRecNo : Head().TokuiRecNo; };
      forms::TextBox& name = product ? Cell(0, 1) : form->HText01[1];
      const auto leave = [&] {
        if (way.key == forms::vbKeyTab) {
          user->Tab();
        } else if (way.key != 0) {
          user->Press(way.key);
        } else {
          user->Click(form->HText01[6]);
        }
      };
      TypeInto(box, "1");
      leave();
      EXPECT_EQ(box.Text(), "00001");
      EXPECT_EQ(linked(), product ? pen : shop);
      EXPECT_EQ(name.Text(), product ? "ボールペン黒" : "丸山商事");
      EXPECT_NE(form->ActiveControl(), &box);
      Close();
    }
  }
}

// The customer number box shows the customer the slip holds, and 登録
// stores that one: a number that names no customer is told and gives way to
// the slip's customer, whichever way the box is left (Enter keeps the focus
// in it); an emptied box takes the customer and its billing date off, by
// Enter, Tab or a click alike. The names copied from the customer stay.
TEST_F(BoxEditing, TheCustomerBoxShowsTheCustomerTheSlipHolds) {
  dates::ScopedToday today({2024, 11, 14});
  SetOption(kanri_option::kOrderDateToday, 1);
  ledgers().SetZeroFill(LedgerNo::Customers, 5);
  const int32_t shop = Customer("00015", 15, 1, 0);
  struct Way {
    const char* name;
    int16_t key;  // 0: a click elsewhere
  };
  const Way ways[] = {{"Enter", forms::vbKeyReturn}, {"Tab", forms::vbKeyTab}, {"a click", 0}};
  struct Case {
    const char* typed;  // "" empties the box
    const char* shown;
    int32_t customer;
    const char* billing;
  };
  const Case cases[] = {{"99", "00015", shop, "20241231"}, {"", "", 0, ""}};
  int saved = 0;
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(*c.typed ? "unknown number, " : "emptied, ") + way.name);
      OpenEditing();
      TypeInto(Cell(0, 1), "品");
      TypeInto(form->HText01[0], "15");
      user->Press(forms::vbKeyReturn);
      ASSERT_EQ(Head().TokuiRecNo, shop);
      ASSERT_EQ(form->RText02[28].Text(), "2024/12/31");

      if (*c.typed) {
        TypeInto(form->HText01[0], c.typed);
        ui.ExpectMessage("入力された得意先№の得意先はありません。\r\n得意先№：00099", MsgKind::Warning);
      } else {
        Clear(form->HText01[0]);
      }
      if (way.key == forms::vbKeyTab) {
        user->Tab();
      } else if (way.key != 0) {
        user->Press(way.key);
      } else {
        user->Click(form->HText01[6]);
      }
      ui.Verify();
      EXPECT_EQ(form->HText01[0].Text(), c.shown);
      EXPECT_EQ(Head().TokuiRecNo, c.customer);
      EXPECT_EQ(form->HText01[1].Text(), "丸山商事");
      EXPECT_EQ(form->RText02[28].Text(), SlashedDate(c.billing));
      const bool stays = way.key == forms::vbKeyReturn && *c.typed;
      EXPECT_EQ(form->ActiveControl() == &form->HText01[0], stays);

      const Typ_DHead stored = SaveByF7(std::to_string(++saved));
      EXPECT_EQ(stored.TokuiRecNo, c.customer);
      EXPECT_EQ(stored.SeikyuDate.Text(1), c.billing);
      EXPECT_EQ(stored.SyaName.Text(1), "丸山商事");
      EXPECT_EQ(form->HText01[0].Text(), c.shown);
    }
  }
}

// The product number box of a line shows the product the line holds, and
// 登録 stores that one: a number that names no product is told and gives way
// to the line's product, whichever way the box is left, 登録 with the box not
// yet left included (Enter keeps the focus in it); an emptied box takes the
// product off the line, by any way out, as Enter does. The values copied
// from the product stay on the line.
TEST_F(BoxEditing, TheProductBoxShowsTheProductTheLineHolds) {
  ledgers().SetZeroFill(LedgerNo::Products, 5);
  Typ_Goods pen{};
  pen.SyouhinNo.Set("00001");
  pen.Hinmei.Set("ボールペン黒");
  pen.BaiTanka = Currency::FromRaw(150 * 10000LL);
  const int32_t penRec = ledgers().AddProduct(pen);
  struct Way {
    const char* name;
    int16_t key;  // 0: a click on another box of the line; F7: 登録 with the box not left
  };
  const Way ways[] = {{"Enter", forms::vbKeyReturn},
                      {"Tab", forms::vbKeyTab},
                      {"a click", 0},
                      {"登録 at once", forms::vbKeyF7}};
  struct Case {
    const char* typed;  // "" empties the box
    const char* shown;
    int32_t product;
  };
  const Case cases[] = {{"9", "00001", penRec}, {"", "", 0}};
  int saved = 0;
  for (const Case& c : cases) {
    for (const Way& way : ways) {
      SCOPED_TRACE(std::string(*c.typed ? "unknown number, " : "emptied, ") + way.name);
      OpenEditing();
      TypeInto(Cell(0, 0), "1");
      user->Press(forms::vbKeyReturn);
      ASSERT_EQ(Line(0).SyouhinRecNo, penRec);

      if (*c.typed) {
        TypeInto(Cell(0, 0), c.typed);
        ui.ExpectMessage("入力された商品№の商品はありません。\r\n商品№：00009", MsgKind::Warning);
      } else {
        Clear(Cell(0, 0));
      }
      if (way.key != forms::vbKeyF7) {
        if (way.key == forms::vbKeyTab) {
          user->Tab();
        } else if (way.key != 0) {
          user->Press(way.key);
        } else {
          user->Click(Cell(0, 2));
        }
        ui.Verify();
        EXPECT_EQ(Cell(0, 0).Text(), c.shown);
        EXPECT_EQ(Line(0).SyouhinRecNo, c.product);
        const bool stays = way.key == forms::vbKeyReturn && *c.typed;
        EXPECT_EQ(form->ActiveControl() == &Cell(0, 0), stays);
      }
      EXPECT_EQ(Cell(0, 1).Text(), "ボールペン黒");

      ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                      MsgResult::Yes);
      ui.ExpectMessage("登録しました。\r\n自社伝票№：" + std::to_string(++saved), MsgKind::Information);
      user->Press(forms::vbKeyF7);
      ui.Verify();
      Typ_DHead head{};
      std::vector<Typ_DMeisai> lines;
      int16_t count = 0;
      ASSERT_TRUE(Fnc_ReadDenpyou(form->LoadDHeadRecNo, head, lines, count));
      ASSERT_EQ(count, 1);
      EXPECT_EQ(lines[0].SyouhinRecNo, c.product);
      EXPECT_EQ(lines[0].Hinmei.Text(1), "ボールペン黒");
      const int64_t price = lines[0].BaiTanka.raw;
      EXPECT_EQ(price, 150 * 10000LL);
      EXPECT_EQ(Cell(0, 0).Text(), c.shown);
    }
  }
}

// --- Column and total boxes ------------------------------------------------------------------

TEST_F(BoxEditing, ColumnAndTotalBoxesStoreTheirConversions) {
  OpenEditing();
  struct Case {
    int box;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {27, "2", "2"}, {27, "1", "1"}, {27, "0", "2"}, {27, "1", "1"}, {27, "3", "2"}, {27, "x", "2"},
      {21, "12.5", "12.5"}, {21, "12.25", "12.25"}, {21, "abc", "0"},
      {28, "1999/12/31", ""}, {28, "2000/01/01", "2000/01/01"},
      {22, "12.5", "12.5"}, {22, "0", "0"},
      {24, "12345678901", "123456789"},
  };
  for (const Case& c : cases) {
    TypeInto(form->RText02[c.box], c.typed);
    user->Tab();
    EXPECT_EQ(form->RText02[c.box].Text(), c.shown) << c.box << " " << c.typed;
    switch (c.box) {
      case 27:
        EXPECT_EQ(Head().DenpyouFlag[Typ_DHead::DenpyouSyurui], std::string(c.shown) == "1" ? 0 : 1);
        break;
      case 21:
        EXPECT_EQ(Head().GoukeiSuuryou, std::string(c.typed) == "abc" ? 0 : std::string(c.typed) == "12.5" ? 125 : 122);
        break;
      case 28:
        EXPECT_EQ(Head().SeikyuDate.Text(), *c.shown ? "20000101" : "");
        break;
      case 22:
        EXPECT_EQ(Head().TeiseiGoukeiSuuryou.Text(), std::string(c.typed) == "0" ? "0" : "125");
        break;
      default:
        EXPECT_EQ(Head().TeiseiGenkaKingakuGoukei.Text(), "123456789");
    }
  }
  // A correction mark takes only 0 or 1.
  TypeInto(form->RText01[12], "1");
  user->Tab();
  TypeInto(form->RText01[12], "5");
  user->Tab();
  EXPECT_EQ(form->RText01[12].Text(), "1");
  EXPECT_EQ(Head().TeiseiKubun[0], 1);
  // Up from the first box of the lower columns goes to the last line row.
  user->Focus(form->RText02[0]);
  user->Press(forms::vbKeyUp);
  EXPECT_EQ(form->ActiveControl(), &Cell(8, 0));
}

// --- Field events -----------------------------------------------------------------------------

TEST_F(BoxEditing, InputMethodModeComesFromTheSettingsOnEveryFocus) {
  for (const auto& [setting, mode] : {std::pair<uint8_t, int16_t>{4, 4}, {9, 0}}) {
    Typ_Kanri ime{};
    ASSERT_TRUE(Fnc_ReadKanri(KanriRecDenpyouIme, ime, false));
    ime.KanriByte[26] = setting;
    ASSERT_TRUE(Fnc_WriteKanri(KanriRecDenpyouIme, ime, false));
    OpenEditing();
    form->HText01[1].SetIMEMode(2);
    user->Focus(form->HText01[1]);
    EXPECT_EQ(form->HText01[1].IMEMode(), mode);
    EXPECT_EQ(form->HText01[1].BackColor(), 0xC0FFFFu);
    EXPECT_EQ(form->StatusBar1.SimpleText(), "社名を入力します。");
    user->Tab();
    EXPECT_EQ(form->HText01[1].BackColor(), 0x80000005u);
    Close();
  }
}

TEST_F(BoxEditing, EnterInTheLastBoxSavesWhenTheOptionSaysSo) {
  SetOption(kanri_option::kSaveOnLastEnter, 1);
  OpenEditing();
  Cell(0, 1).SetText("品");
  // Down in the last box never saves.
  user->Focus(form->RText02[28]);
  user->Press(forms::vbKeyDown);
  // A text that is no date asks nothing: the box keeps it and the focus.
  TypeInto(form->RText02[28], "1399");
  ui.ExpectMessage(kMsgNotADate, MsgKind::Warning);
  user->Press(forms::vbKeyReturn);
  ui.Verify();
  EXPECT_EQ(form->ActiveControl(), &form->RText02[28]);
  EXPECT_EQ(form->RText02[28].Text(), "1399");
  TypeInto(form->RText02[28], "2024/05/01");
  ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user->Press(forms::vbKeyReturn);
  ui.Verify();
  EXPECT_EQ(Head().SeikyuDate.Text(), "20240501") << "stored before the question";
}

// The register command stores the focused box first: a date box that holds
// no date stops it before its question.
TEST_F(BoxEditing, RegisterStopsAtAFocusedDateBoxThatHoldsNoDate) {
  OpenEditing();
  Cell(0, 1).SetText("品");
  TypeInto(form->HText01[9], "2024/02/30");
  ui.ExpectMessage(kMsgNotADate, MsgKind::Warning);
  user->Menu(form->MENU_WRITE);
  ui.Verify();
  EXPECT_EQ(form->ActiveControl(), &form->HText01[9]);
  EXPECT_EQ(form->HText01[9].Text(), "2024/02/30");
  EXPECT_EQ(Head().NouhinDate.Text(), "");
}

TEST_F(BoxEditing, TheDeleteKeyActsOnlyInTheNumberBoxes) {
  OpenEditing();
  user->Focus(form->HText01[1]);
  user->Press(forms::vbKeyF2);  // nothing
  ui.ExpectMessage("削除する伝票を呼び出して下さい。");
  user->Focus(form->HText01[0]);
  user->Press(forms::vbKeyF2);
  ui.Verify();
  Cell(1, 1).SetText("一");
  Cell(2, 1).SetText("二");
  user->Focus(Cell(1, 0));
  user->Press(forms::vbKeyF2);
  EXPECT_EQ(Cell(1, 1).Text(), "二");
}

}  // namespace

}  // namespace tavrel
