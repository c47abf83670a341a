// Brennick: the customer cells read back from the written file, the
// searches, limits, blocks, range boxes and the codings.
#include "apps/export/brennick/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/export/xls/option_item.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/codings.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace brennick {

namespace {

// The end message of a run into the recording backend.
const char* const kFinished = "出力が終了しました。\r\n出力ファイル：/export/Brennick20240229103000.xlsx";

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;
using sheetview::CellView;

// Each test gets its own ledger folder, scripted dialogs and a backend that keeps workbooks in
// memory. A test fills the ledger, sets any env field it needs to differ, calls Open(), queues the
// expected dialogs and only then presses F4, since the run meets its dialogs during that key
// press.
class BrennickTest : public ::testing::Test {
 protected:
  BrennickTest() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Brennick");
    env.backend = &recording;
    // The fixed time makes the output name predictable: 2024-02-29 10:30:00 gives
    // Brennick20240229103000, the name in kFinished and in the sheet name.
    env.clock = [] { return XlsTime{2024, 2, 29, 10, 30, 0}; };
    Fnc_WriteKanri2Default();
  }
  ~BrennickTest() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Main& Open() {
    // An earlier form is taken down before its pointer is replaced. The User is bound to one form,
    // so it is rebuilt with it; a test that opens again must not keep references to the former
    // form.
    if (form && form->IsLoaded()) form->Discard();
    form = std::make_unique<SFrm_Main>(ui, env);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // Adds one customer and returns its record number. The set callback runs after number, company
  // and store name are filled in, so it can overwrite them as well as add fields.
  int32_t Customer(const std::string& number, const std::string& company,
                   const std::function<void(Typ_Tokui&, Typ_Tokui2&)>& set = {}) {
    Typ_Tokui t{};
    Typ_Tokui2 t2{};
    t.TokuisakiNo.Set(number);
    t.SyaName.Set(company);
    t.TenName.Set("本店");
    if (set) set(t, t2);
    return ledgers.AddCustomer(t, t2);
  }
  void ExpectQuestion(int count) {
    ui.ExpectMsgBox("該当する得意先が " + std::to_string(count) + " 件検索されました。\r\n出力を実行しますか？",
                    MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  }
  // Runs an export of the chosen search and gives the numbers of column A.
  std::vector<std::string> Exported() {
    // Reads the workbook shown last, so the run has to be finished before the call; without one
    // the list is empty. Row 1 holds the captions, which is why the customers start at row 2.
    std::vector<std::string> out;
    if (recording.shown.empty()) return out;
    const sheet::Workbook& book = recording.shown.back();
    for (int r = 2; r <= book.UsedRange().row2; ++r) out.push_back(book.CellAt(r, 1).text);
    return out;
  }

  // Members are destroyed in reverse order: user goes before the form it drives, and the form
  // before the env, backend, dialogs and ledgers it was built on. Keep this order when adding a
  // member.
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  sheet::RecordingBackend recording;
  XlsLedgerEnv env;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
};

// Uses the real xlsx backend and reads the file from disk, so cell types and number formats are
// checked as stored. The two customers differ on purpose: the first carries codes that have no
// text, the second codes that have one.
TEST_F(BrennickTest, CustomerCellsReadBackFromTheFile) {
  Customer("0001", "山田商事", [](Typ_Tokui& t, Typ_Tokui2& c) {
    // The trailing blank is dropped on export: the cell reads "ABC".
    t.TenCode.Set("ABC ");
    // An empty first line leaves no blank in front of the second, while the blank inside "3F 東棟"
    // stays.
    c.Address[0].Set("");
    c.Address[1].Set("3F 東棟");
    // The outer blank goes and exactly one remains between the two remarks: "午前着 要連絡".
    c.Bikou[0].Set(" 午前着 ");
    c.Bikou[1].Set("要連絡");
    // Currency counts in ten-thousandths, so 10 * 10000 is the rate 10. The cell holds the plain
    // number 10, and its format adds the percent sign.
    c.SyouhizeiRitsu = Currency::FromRaw(10 * 10000);
    c.Shimebi = 31;
    c.SeikyuBi = 10;
    c.DenpyouSyurui = 2;
    c.SeikyuTsuki = 3;
    c.SeikyusyoKingaku = 2;
    c.SyouhizeiUmu = 1;
    c.SeikyusyoHikae = 0;
  });
  Customer("0002", "丸山商店", [](Typ_Tokui&, Typ_Tokui2& c) {
    c.DenpyouSyurui = 1;
    c.SeikyuTsuki = 2;
    c.SeikyusyoKingaku = 1;
    c.SeikyusyoHikae = 1;
  });
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  env.backend = &xlsx;
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Brennick4");
  ExpectQuestion(2);
  ui.ExpectMessage(
      "出力が終了しました。\r\n出力ファイル：" + (ledgers.Folder().Root() / "export" / "Brennick20240229103000.xlsx").string(),
      MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(xlsx.LastPath(), read, error)) << error;
  const auto view = sheetview::ViewOf(read);
  EXPECT_EQ(view->Name(), "Brennick20240229103000");
  const char* captions[] = {"得意先№", "社名", "店名", "店コード", "分類コード", "伝票区分", "取引先コード", "伝票種類",
                            "郵便番号", "住所", "電話(1)", "電話(2)", "FAX", "請求書名称", "〆日", "請求月", "請求日",
                            "消費税", "請求消費税率", "請求書金額", "請求書控え", "備考"};
  for (int c = 1; c <= 22; ++c) EXPECT_EQ(view->Cell(1, c), CellView::Text(captions[c - 1])) << c;
  // Row 2 is customer 0001 and row 3 customer 0002. A code without a text, such as 請求月 3, gives an
  // empty cell that still has the text format "@", whereas a tax rate of 0 is written as the
  // number 0 and not left empty.
  const struct {
    int row, col;
    CellView cell;
    const char* format;
  } cells[] = {
      {2, 1, CellView::Text("0001"), "@"},
      {2, 4, CellView::Text("ABC"), "@"},
      {2, 10, CellView::Text("3F 東棟"), "@"},
      {3, 10, CellView{}, "@"},
      {2, 22, CellView::Text("午前着 要連絡"), "@"},
      {2, 19, CellView::Number(10), "0\"%\""},
      {3, 19, CellView::Number(0), "0\"%\""},
      {2, 15, CellView::Number(31), ""},
      {2, 17, CellView::Number(10), ""},
      {2, 8, CellView{}, "@"},
      {3, 8, CellView::Text("ターンアラウンド2型"), "@"},
      {2, 16, CellView{}, "@"},
      {3, 16, CellView::Text("翌々月"), "@"},
      {2, 20, CellView{}, "@"},
      {3, 20, CellView::Text("売価金額"), "@"},
      {2, 18, CellView::Text("○"), "@"},
      {3, 18, CellView{}, "@"},
      {2, 21, CellView{}, "@"},
      {3, 21, CellView::Text("○"), "@"},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(view->Cell(c.row, c.col), c.cell) << c.row << "," << c.col;
    EXPECT_EQ(view->Format(c.row, c.col), c.format) << c.row << "," << c.col;
  }
  EXPECT_GT(view->ColumnWidth(2), 0) << "every column is fitted";
}

// Numbers are compared as text, not by value: from "1" to "2" takes in "10" and "199" but not "3".
TEST_F(BrennickTest, SearchesByNumberRangeAndByName) {
  for (const char* n : {"3", "199", "1", "10"}) Customer(n, std::string("社") + n);
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 1);
  user->Focus(f.Txt_Range[0]);
  user->Type("1");
  user->Focus(f.Txt_Range[1]);
  user->Type("2");
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(Exported(), (std::vector<std::string>{"1", "10", "199"}));

  // An empty upper box is not an open end: the range from "1" finds nobody, and the run stops at
  // the warning without asking its question.
  f.Txt_Range[1].SetText("");
  ui.ExpectMessage("指定された範囲の得意先が存在しません。\r\n検索の内容を変更し、再度出力してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();

  user->ClickItem(f.Cmb_SearchItem, 2);  // 社名, empty: every customer by company name
  ExpectQuestion(4);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  // Ordered by company name as text, so 社199 comes before 社3, although 3 was added first.
  EXPECT_EQ(Exported(), (std::vector<std::string>{"1", "10", "199", "3"}));
  user->Focus(f.Txt_Range[0]);
  // Part of a name is enough: of the four companies only 社199 begins with 社19.
  user->Type("社19");
  ExpectQuestion(1);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(Exported(), std::vector<std::string>{"199"});
}

// A customer past the ledger's counter (a new save that stopped before its
// last write) is exported by no search, whatever the search tables hold.
TEST_F(BrennickTest, ACustomerPastTheCounterIsNotExported) {
  for (const char* n : {"1", "2", "3", "4"}) Customer(n, std::string("社") + n);
  Typ_Kanri counter;
  ASSERT_TRUE(Fnc_ReadKanri(KanriRecTokui, counter, false));
  // Only the counter goes back from 4 to 3; record 4 and its search entries stay in place. The
  // record was read first so that its other fields are written back unchanged.
  counter.KanriLong[kanri2::kTokuiCount] = 3;
  ASSERT_TRUE(Fnc_WriteKanri(KanriRecTokui, counter, false));
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 1);  // 得意先№ 1 to 9
  user->Focus(f.Txt_Range[0]);
  user->Type("1");
  user->Focus(f.Txt_Range[1]);
  user->Type("9");
  // Number 4 lies within 1 to 9, yet the question already says 3: the customer is left out before
  // the count is shown, not just when rows are written.
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(Exported(), (std::vector<std::string>{"1", "2", "3"}));
  user->ClickItem(f.Cmb_SearchItem, 2);  // 社名, empty: every customer
  ExpectQuestion(3);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(Exported(), (std::vector<std::string>{"1", "2", "3"}));
}

// With the customer numbers zero-filled (management-ledger record 24), the
// number range is filled as the customer ledger fills it: when a box is
// left, and before a run started by its key reads it.
TEST_F(BrennickTest, ANumberRangeIsZeroFilledAsTheLedgerFillsIt) {
  ledgers.SetZeroFill(LedgerNo::Customers, 5);
  for (const char* n : {"00003", "00010", "00001", "00002"}) Customer(n, std::string("社") + n);
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 1);
  user->Focus(f.Txt_Range[0]);
  user->Type("1");
  user->Tab();
  EXPECT_EQ(f.Txt_Range[0].Text(), "00001");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[1]);
  // This box is not left before F4, so the run has to fill it itself. With a bare "2" as the upper
  // end, the text comparison would let in 00003 and 00010 as well, and the question would say 4.
  user->Type("2");
  ExpectQuestion(2);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[1].Text(), "00002");
  EXPECT_EQ(Exported(), (std::vector<std::string>{"00001", "00002"}));
  // A name is no number.
  user->ClickItem(f.Cmb_SearchItem, 2);
  user->Focus(f.Txt_Range[0]);
  user->Type("1");
  user->Tab();
  EXPECT_EQ(f.Txt_Range[0].Text(), "1");
}

TEST_F(BrennickTest, LimitAndEmptyListAndNoFolder) {
  const int32_t a = Customer("1", "山田");
  Typ_Kanri one{};
  one.KanriByte[0] = 1;  // one column keeps the big sheet small
  ASSERT_TRUE(Fnc_WriteKanri(9, one, true));
  int searches = 0;
  int32_t count = 65535;
  // Stands in for the ledger search and returns the same customer count times, so one record is
  // enough for a huge result. It captures count and searches by reference: changing them later
  // steers the next run.
  env.search = [&](int, const std::string&, const std::string&, XlsFound& found) {
    ++searches;
    found.recNos.assign(static_cast<std::size_t>(count), a);
    found.count = count;
    return true;
  };
  Open();
  ui.ExpectMessage("該当する得意先数が 65534 を越えました。\r\n検索範囲を狭くし、再度出力してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // One customer over the limit stops the run before the backend is prepared.
  EXPECT_EQ(recording.prepareCount, 0);

  count = 65534;
  ExpectQuestion(65534);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  ASSERT_EQ(recording.shown.size(), 1u);
  // 65534 customers and the caption row make 65535 rows.
  EXPECT_EQ(recording.shown[0].UsedRange().row2, 65535);

  // A zeroed record 11 leaves the second pattern without columns. The run notices this before it
  // searches, so the search counter stays at 0.
  Typ_Kanri empty{};
  ASSERT_TRUE(Fnc_WriteKanri(11, empty, true));
  user->Click(form->Opt_Pattern[1]);
  ui.ExpectMessage("出力項目が設定されていません。", MsgKind::Warning);
  searches = 0;
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(searches, 0);

  count = 1;
  // A plain file stands where a folder is needed, so the export folder below it cannot be created.
  // The question still comes first; the failure shows only when the output is made.
  std::ofstream(ledgers.Folder().Root() / "blocked") << "a file";
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "blocked" / "export").string());
  env.backend = &xlsx;
  Open();
  ExpectQuestion(1);
  ui.ExpectMessage("出力ファイルを作成できませんでした。", MsgKind::Critical);
  user->Press(forms::vbKeyF4);
}

// Rows are gathered and reach the sheet six at a time, or when the last customer is flagged.
// UsedRange after each call shows this: it stays at 1, the captions, jumps to 7 with the sixth
// customer and ends at 8.
TEST_F(BrennickTest, SevenCustomersMakeABlockAndTheLastRowWithoutGaps) {
  std::vector<int32_t> recNos;
  for (int i = 1; i <= 7; ++i) recNos.push_back(Customer(std::to_string(i), "社"));
  for (bool thirdLocked : {false, true}) {
    XlsExport xls(recording, [] { return XlsTime{2024, 2, 29, 10, 30, 0}; });
    Mdl_Tokuisaki_xlsOut writer(xls);
    fixture::OtherHandle other(dataslot::kTokui);
    if (thirdLocked) {
      // The lock is held through a second handle, so the writer's own read of record 3 fails and
      // its call returns false.
      ASSERT_TRUE(other.Lock(recNos[2]));
    }
    ASSERT_EQ(writer.Fnc_TokuisakiXlsStart("Brennick20240229103000", 0), XlsStartResult::Started);
    std::vector<int32_t> rows;
    for (std::size_t i = 0; i < recNos.size(); ++i) {
      EXPECT_EQ(writer.Fnc_TokuisakiAddRow(recNos[i], i + 1 == recNos.size()), !(thirdLocked && i == 2));
      rows.push_back(xls.XlsBook->UsedRange().row2);
    }
    if (thirdLocked) {
      // Only rows really added count towards a block: after six calls there are five, so nothing
      // is written yet. The seventh call brings the sixth row and is also the last, which gives 7
      // at once.
      EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 7}));
      EXPECT_EQ(xls.XlsBook->CellAt(4, 1).text, "4") << "the rows close up";
    } else {
      EXPECT_EQ(rows, (std::vector<int32_t>{1, 1, 1, 1, 1, 7, 8}));
    }
  }
}

TEST_F(BrennickTest, RangeBoxesPerItemAndAfterTheItemDialog) {
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Cmb_SearchItem.Text(), "(全得意先)");
  EXPECT_FALSE(f.Txt_Range[0].Visible());
  EXPECT_FALSE(f.Txt_Range[1].Visible());
  EXPECT_FALSE(f.Lbl_Wave.Visible());
  EXPECT_EQ(f.Lbl_Name[1].Caption(), "");
  EXPECT_FALSE(f.Mnu_Tool_Sub[99].Visible());
  user->ClickItem(f.Cmb_SearchItem, 3);
  EXPECT_TRUE(f.Txt_Range[0].Visible());
  EXPECT_EQ(f.Txt_Range[0].Width(), 2720);
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 21);
  EXPECT_FALSE(f.Txt_Range[1].Visible());
  user->ClickItem(f.Cmb_SearchItem, 1);
  EXPECT_EQ(f.Lbl_Name[1].Caption(), "範囲(&R):");
  EXPECT_TRUE(f.Txt_Range[1].Visible());
  EXPECT_TRUE(f.Lbl_Wave.Visible());
  EXPECT_EQ(f.Txt_Range[0].Width(), 1450);
  user->Focus(f.Txt_Range[0]);
  // Typed so that the empty box after the item dialog proves a new layout; the box was already
  // empty before.
  user->Type("0012");
  // Enter: the boxes, then the groups.
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[1]);
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Opt_Pattern[0]);
  ui.ExpectModal<SFrm_Option_Item>("SFrm_Option_Item", [](SFrm_Option_Item& d) {
    EXPECT_EQ(d.Caption(), "Excel出力項目設定 [得意先]");
    User(d).Press(forms::vbKeyEscape);
  });
  user->Menu(f.Mnu_Tool_Sub[0]);
  EXPECT_EQ(f.Txt_Range[0].Text(), "") << "laid out again when the form is active again";
  EXPECT_TRUE(f.Txt_Range[1].Visible());
}

TEST(Codings, EveryTextReadsBackAsItsCode) {
  for (std::span<const CodeText> table : {std::span<const CodeText>(kDenpyouSyuruiTexts),
                                         std::span<const CodeText>(kSeikyuTsukiTexts),
                                         std::span<const CodeText>(kSyouhizeiUmuTexts),
                                         std::span<const CodeText>(kSeikyusyoKingakuTexts),
                                         std::span<const CodeText>(kSeikyusyoHikaeTexts)}) {
    // The loop runs past both ends of the codes, and a code without a text is skipped. back starts
    // at -9, outside the loop's range, so a lookup that leaves it untouched cannot pass.
    for (int code = -1; code <= 5; ++code) {
      const std::string_view text = Fnc_CodeText(table, code);
      if (text.empty()) continue;
      int16_t back = -9;
      EXPECT_TRUE(Fnc_TextCode(table, text, back)) << text;
      EXPECT_EQ(back, code) << text;
    }
  }
  // The export writes exactly these texts.
  TokuisakiRecord r{};
  r.tokui2.SeikyuTsuki = 1;
  // Index 15 is the sixteenth export column, 請求月, counted from 0.
  EXPECT_EQ(Fnc_TokuisakiItems()[15].value(r).text, Fnc_CodeText(kSeikyuTsukiTexts, 1));
  int16_t code = 0;
  EXPECT_FALSE(Fnc_TextCode(kSeikyuTsukiTexts, "1ヶ月", code));
}

}  // namespace

}  // namespace brennick
