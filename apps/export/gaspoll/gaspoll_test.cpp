// Gaspoll: the product cells read back from the written file, the code
// range, the limits and the range boxes.
#include "apps/export/gaspoll/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace gaspoll {

namespace {

// The end message of a run into the recording backend.
const char* const kFinished = "出力が終了しました。\r\n出力ファイル：/export/Gaspoll20240229103000.xlsx";

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;
using sheetview::CellView;

// Prepares a ledger folder, a scripted interface and a recording backend, but leaves the form to
// Open, so that a test can first add products or replace env.backend or env.search. The order of
// the members matters: they are destroyed from last to first, so user and form go before the ui
// and ledgers they work with.
class GaspollTest : public ::testing::Test {
 protected:
  GaspollTest() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Gaspoll");
    env.backend = &recording;
    // The fixed time gives the sheet and file name its digits, Gaspoll20240229103000, which the
    // expected messages repeat.
    env.clock = [] { return XlsTime{2024, 2, 29, 10, 30, 0}; };
    Fnc_WriteKanri2Default();
  }
  // The tests leave their form loaded, so it is discarded here, while all members still exist.
  // form is null if a test never called Open.
  ~GaspollTest() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  // A User drives one particular form, so each call that replaces the form makes a new User as
  // well.
  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui, env);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // Call this before pressing F4, because the question comes up, and is answered with Yes, during
  // the key press itself. The end message is expected after it, in the order of the run.
  void ExpectQuestion(int count) {
    ui.ExpectMsgBox("該当する商品が " + std::to_string(count) + " 件検索されました。\r\n出力を実行しますか？",
                    MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  }

  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  sheet::RecordingBackend recording;
  XlsLedgerEnv env;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
};

// Uses the real XlsxBackend and reads the file back, so that padding, scaling and formats are
// checked as they were written.
TEST_F(GaspollTest, ProductCellsReadBackFromTheFile) {
  Typ_Goods g{};
  g.SyouhinNo.Set("00012");
  g.Hinmei.Set("消しゴム");
  // The quantity is stored in tenths: 125 must reach the sheet as 12.5.
  g.Irisu = 125;
  // Raw currency has four decimals, so this is 12345. The cost price counts in hundredths and must
  // show as 123.45, while the selling price of 120 stays 120.
  g.GenTanka = Currency::FromRaw(12345 * 10000LL);
  g.BaiTanka = Currency::FromRaw(120 * 10000LL);
  ledgers.AddProduct(g);
  Typ_Goods h{};
  h.SyouhinNo.Set("00013");
  // A negative cost price, -500 hundredths, must come out as -5 under the same format.
  h.GenTanka = Currency::FromRaw(-500 * 10000LL);
  ledgers.AddProduct(h);
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  env.backend = &xlsx;
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Gaspoll4");
  ExpectQuestion(2);
  ui.ExpectMessage(
      "出力が終了しました。\r\n出力ファイル：" + (ledgers.Folder().Root() / "export" / "Gaspoll20240229103000.xlsx").string(),
      MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(xlsx.LastPath(), read, error)) << error;
  const auto view = sheetview::ViewOf(read);
  EXPECT_EQ(view->Name(), "Gaspoll20240229103000");
  const char* captions[] = {"商品№", "品名", "規格", "商品コード1", "商品コード2", "色",
                            "入り数", "サイズ", "単位", "原単価", "売単価"};
  for (int c = 1; c <= 11; ++c) EXPECT_EQ(view->Cell(1, c), CellView::Text(captions[c - 1])) << c;
  // The item table writes the currency sign as a backslash; in the file it is expected as a quoted
  // yen sign, with the minus as an escaped character.
  const std::string cents = "\"\u00A5\"#,##0.00;\"\u00A5\"\\-#,##0.00";
  // Row 1 holds the captions, so the products start at row 2. Texts keep their padding: 消しゴム takes
  // 8 of the name's 25 places, two for each character, and leaves 17 blanks. 規格 was not set, so
  // its cell is empty but still has the text format.
  const struct {
    int row, col;
    CellView cell;
    std::string format;
  } cells[] = {
      {2, 1, CellView::Text("00012   "), "@"},
      {2, 2, CellView::Text("消しゴム" + std::string(17, ' ')), "@"},
      {2, 3, CellView{}, "@"},
      {2, 7, CellView::Number(12.5), ""},
      {2, 10, CellView::Number(123.45), cents},
      {3, 10, CellView::Number(-5), cents},
      {2, 11, CellView::Number(120), "\"\u00A5\"#,##0"},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(view->Cell(c.row, c.col), c.cell) << c.row << "," << c.col;
    EXPECT_EQ(view->Format(c.row, c.col), c.format) << c.row << "," << c.col;
  }
}

TEST_F(GaspollTest, ACodeRangeComparesText) {
  // Added out of order on purpose, as the rows are expected in code order. As text, A1, A10 and
  // A199 all lie between A1 and A2, although 199 is more than 2; A3 lies past the end.
  for (const char* code : {"A3", "A199", "A1", "A10"}) ledgers.AddProduct(std::string("N") + code, "品", code);
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 2);
  // The box takes one character more than the width in SearchItemTable: 13 gives 14 here, and 25
  // gives 26 for the name below.
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 14);
  EXPECT_EQ(f.Txt_Range[1].MaxLength(), 14);
  user->Focus(f.Txt_Range[0]);
  user->Type("A1");
  user->Focus(f.Txt_Range[1]);
  user->Type("A2");
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ASSERT_EQ(recording.shown.size(), 1u);
  const sheet::Workbook& book = recording.shown[0];
  // One caption row and three products make row 4 the last.
  EXPECT_EQ(book.UsedRange().row2, 4);
  for (int r = 2; r <= 4; ++r) {
    // Column 4 is 商品コード1. Its padding is kept, so the first four places of A1 are read with two
    // blanks.
    EXPECT_EQ(book.CellAt(r, 4).text.substr(0, 4), std::vector<std::string>({"A1  ", "A10 ", "A199"})[r - 2]) << r;
  }
  // The name search has a prefix layout: a single box, with the second one hidden.
  user->ClickItem(f.Cmb_SearchItem, 4);
  EXPECT_EQ(f.Txt_Range[0].Width(), 2720);
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 26);
  EXPECT_FALSE(f.Txt_Range[1].Visible());
}

// A product past the ledger's counter (a new save that stopped before its
// last write) is exported by no search, whatever the search tables hold.
TEST_F(GaspollTest, AProductPastTheCounterIsNotExported) {
  for (const char* code : {"A1", "A2", "A3", "A4"}) ledgers.AddProduct(std::string("N") + code, "品", code);
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecGoods, counter, false));
  // All four products stay written, but the fourth now lies past the count. Reading the record
  // first keeps its other values as they were.
  counter.KanriLong[kanri3::kGoodsCount] = 3;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecGoods, counter, false));
  SFrm_Main& f = Open();
  // All four codes sort between A and B, so a result of three can come only from the counter.
  user->ClickItem(f.Cmb_SearchItem, 2);  // 商品コード1 A to B
  user->Focus(f.Txt_Range[0]);
  user->Type("A");
  user->Focus(f.Txt_Range[1]);
  user->Type("B");
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ASSERT_EQ(recording.shown.size(), 1u);
  EXPECT_EQ(recording.shown.back().UsedRange().row2, 4);
  user->ClickItem(f.Cmb_SearchItem, 4);  // 品名 beginning with 品
  user->Focus(f.Txt_Range[0]);
  user->Type("品");
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  // The same form runs twice, so the recording backend holds both books and back() is the later
  // one.
  ASSERT_EQ(recording.shown.size(), 2u);
  EXPECT_EQ(recording.shown.back().UsedRange().row2, 4);
}

// With the product numbers zero-filled (management-ledger record 24), the
// number range is filled as the product ledger fills it; a code range is
// not.
TEST_F(GaspollTest, ANumberRangeIsZeroFilledAsTheLedgerFillsIt) {
  ledgers.SetZeroFill(LedgerNo::Products, 4);
  for (const char* n : {"0013", "0100", "0012"}) ledgers.AddProduct(n, "品", "C" + std::string(n));
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 1);
  user->Focus(f.Txt_Range[0]);
  user->Type("12");
  // Leaving the first box fills it, 12 becoming 0012. The second box is never left, so F4 itself
  // must fill it before the search, which the check for 0013 proves.
  user->Focus(f.Txt_Range[1]);
  EXPECT_EQ(f.Txt_Range[0].Text(), "0012");
  user->Type("13");
  ExpectQuestion(2);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[1].Text(), "0013");
  ASSERT_EQ(recording.shown.size(), 1u);
  EXPECT_EQ(recording.shown[0].UsedRange().row2, 3);
  // RangeNumberLedger names a ledger for item 1 only, so a product code keeps its 12 as typed.
  user->ClickItem(f.Cmb_SearchItem, 2);
  user->Focus(f.Txt_Range[0]);
  user->Type("12");
  user->Focus(f.Txt_Range[1]);
  EXPECT_EQ(f.Txt_Range[0].Text(), "12");
}

TEST_F(GaspollTest, LimitAndNoHit) {
  // The search captures count by reference, so setting it to 0 later changes the next run of the
  // same form. 65535 is one more than the limit; the record numbers can all be 1, as no row gets
  // written.
  int32_t count = 65535;
  env.search = [&](int, const std::string&, const std::string&, XlsFound& found) {
    found.recNos.assign(static_cast<std::size_t>(count), 1);
    found.count = count;
    return true;
  };
  Open();
  ui.ExpectMessage("該当する商品数が 65534 を越えました。\r\n検索範囲を狭くし、再度出力してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  count = 0;
  ui.ExpectMessage("指定された範囲の商品が存在しません。\r\n検索の内容を変更し、再度出力してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // A search that returns false has failed, which must be reported differently from one that
  // succeeds with no hits.
  env.search = [&](int, const std::string&, const std::string&, XlsFound&) { return false; };
  Open();
  ui.ExpectMessage("商品の検索に失敗しました。", MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  // None of the three runs may get as far as preparing the backend.
  EXPECT_EQ(recording.prepareCount, 0);
}

}  // namespace

}  // namespace gaspoll
