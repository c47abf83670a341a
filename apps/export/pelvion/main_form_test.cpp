// Pelvion's main form: start-up, range input, keys and Enter, the run with
// its messages, abort and closing, against slips in a data folder.
#include "apps/export/pelvion/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/export/xls/option_item.hpp"
#include "apps/export/xls/option_xlsout.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/kanri2_defaults.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "common/focus/date_box.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/date_box_cases.hpp"
#include "testing/ui/scripted_ui.hpp"
#include "testing/xlsx/sheet_view.hpp"

namespace pelvion {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kNone = "指定された範囲の伝票が存在しません。\r\n検索の内容を変更し、再度出力してください。";
// The end message of a run into the recording backend.
const char* const kShownPath = "/export/Pelvion20240229103000.xlsx";
// The file name joins SheetPrefix() and the fixture's clock: 2024-02-29 10:30:00 gives
// Pelvion20240229103000.
const char* const kFinished = "出力が終了しました。\r\n出力ファイル：/export/Pelvion20240229103000.xlsx";
const char* const kOverLimit = "該当する伝票の明細行数が 65534 行を越えました。\r\n検索範囲を狭くし、再度出力してください。";

std::string Question(int count) {
  return "該当する伝票が " + std::to_string(count) + " 件検索されました。\r\n出力を実行しますか？";
}

// Holds a data folder, a scripted desktop and the form under test. Member order matters: form and
// user come last, so they are destroyed before the services, backend and ledgers they work with,
// and user goes before the form it drives.
class PelvionForm : public ::testing::Test {
 protected:
  PelvionForm() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Pelvion");
    env.backend = &recording;
    // A fixed time makes the sheet's file name predictable. It is separate from today, which fills
    // the date boxes.
    env.clock = [] { return XlsTime{2024, 2, 29, 10, 30, 0}; };
    Fnc_WriteKanri2Default();  // as at a first start, before a test changes a list
  }
  // Discards a form that the test left loaded while ui and ledgers still exist. form is null in
  // tests that never call Open.
  ~PelvionForm() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  // Builds and shows a new form, replacing an earlier one. The form copies env.select in its
  // constructor, so StubSearch has to be called before Open to have an effect.
  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui, env);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }
  // A slip ordered on 2025-03-14 with `lines` lines.
  int32_t Slip(int ownNo, int lines, const std::string& ordered = "20250314") {
    Typ_DHead head{};
    // Currency keeps four decimals in its raw integer, so slip 3 is stored as 30000. The LL suffix
    // makes the product 64 bits wide.
    head.JisyaDenpyouNo = Currency::FromRaw(ownNo * 10000LL);
    head.JisyaDenpyouNoText.Set(std::to_string(ownNo));
    head.HacchuDate.Set(ordered);
    head.SyaName.Set("丸山商事");
    std::vector<Typ_DMeisai> items(static_cast<std::size_t>(lines));
    for (auto& m : items) m.Suuryou = 10;
    return ledgers.AddSlip(head, items);
  }
  // A search that answers with these slips and this line total.
  void StubSearch(std::vector<int32_t> recNos, int64_t lineTotal, bool ok = true) {
    // The slips and the total are captured by value and outlive the call; key number and range are
    // ignored. The line total is free of the slips' real line counts, so a test can reach the
    // sheet limit with one small slip.
    env.select = [this, recNos, lineTotal, ok](int16_t, const std::string&, const std::string&,
                                                std::vector<int32_t>& out, int32_t& count, int16_t issue,
                                                Currency& total) {
      ++searches;
      EXPECT_EQ(issue, 2) << "printed and unprinted slips alike";
      out = recNos;
      count = static_cast<int32_t>(recNos.size());
      // Scaled like a real total: 65534 lines become raw 655340000.
      total = Currency::FromRaw(lineTotal * 10000);
      return ok;
    };
  }
  // The last argument is the default button, Yes, which stays the same whatever answer the script
  // gives.
  void ExpectQuestion(int count, MsgResult answer = MsgResult::Yes) {
    ui.ExpectMsgBox(Question(count), MsgKind::Question, MsgButtons::YesNo, answer, MsgResult::Yes);
  }

  // Comes first so that the date is already pinned when the other members are built.
  dates::ScopedToday today{{2025, 3, 14}};
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  sheet::RecordingBackend recording;
  PelvionEnv env;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
  // Counts calls of the stubbed selection, so that a test can prove a run stopped before
  // searching.
  int searches = 0;
};

TEST_F(PelvionForm, StartsWithTodayInTheDateBoxesAndTheKeysOnTheButtons) {
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Caption(), "Pelvion4");
  EXPECT_EQ(MainFormCaption, "Pelvion4");
  EXPECT_EQ(f.Cmb_SearchItem.ListCount(), 4);
  EXPECT_EQ(f.Cmb_SearchItem.Text(), "発注日");
  EXPECT_EQ(f.Txt_Range[0].Text(), "2025/03/14");
  EXPECT_EQ(f.Txt_Range[1].Text(), "2025/03/14");
  // One more than the width of 10 in the search item table.
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 11);
  EXPECT_EQ(f.Cmd_Print.Caption(), "出力[F4]");
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  EXPECT_TRUE(f.Opt_OutTani[0].Value());
  EXPECT_TRUE(f.Opt_Pattern[0].Value());
  EXPECT_TRUE(f.Opt_OutLevel[0].Value());
  EXPECT_FALSE(f.PBar_Print.Visible());
  // The per-installation file got its defaults.
  Typ_Kanri list;
  // List 12 holds the columns for output by line with the first pattern; its defaults run to 52
  // entries.
  ASSERT_TRUE(Fnc_ReadKanri(12, list, true));
  EXPECT_EQ(list.KanriByte[51], 52);
}

// Each search item brings its own input rule, and a change of item resets both boxes: to empty for
// numbers and text, to today for dates.
TEST_F(PelvionForm, RangeBoxesFollowTheSearchItem) {
  SFrm_Main& f = Open();
  User& u = *user;
  u.ClickItem(f.Cmb_SearchItem, 0);  // 自社伝票№: digits, 8 bytes
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 9);
  EXPECT_EQ(f.Txt_Range[0].Text(), "");
  EXPECT_EQ(f.Txt_Range[1].Text(), "");
  u.Focus(f.Txt_Range[0]);
  u.Type("12/3a45678901");
  // The slash and the letter are refused, and of the digits 12345678901 the first eight are kept.
  EXPECT_EQ(f.Txt_Range[0].Text(), "12345678");
  u.ClickItem(f.Cmb_SearchItem, 0);  // the same item keeps the range
  EXPECT_EQ(f.Txt_Range[0].Text(), "12345678");

  u.ClickItem(f.Cmb_SearchItem, 1);  // 相手先伝票№: any text, 11 bytes
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 12);
  EXPECT_EQ(f.Txt_Range[0].Text(), "");
  u.Focus(f.Txt_Range[0]);
  u.Type("AB/ＣＤＥＦＧ");
  // AB/ takes 3 bytes and each full-width letter 2, so four of them make exactly 11; Ｇ would need
  // 13.
  EXPECT_EQ(f.Txt_Range[0].Text(), "AB/ＣＤＥＦ") << "11 bytes without splitting a character";

  u.ClickItem(f.Cmb_SearchItem, 3);  // 納品日: a date
  EXPECT_EQ(f.Txt_Range[1].Text(), "2025/03/14");
  u.Focus(f.Txt_Range[0]);
  EXPECT_EQ(f.Txt_Range[0].SelLength(), 10) << "the whole text is selected";
  EXPECT_EQ(f.Txt_Range[0].BackColor(), 0xC0FFFFu);
  EXPECT_EQ(f.SBar_Bottom.SimpleText(), "検索範囲を入力します。");
  u.Type("20250301x");
  // The x is refused, while the eight digits stay as typed until the box loses the focus.
  EXPECT_EQ(f.Txt_Range[0].Text(), "20250301");
  u.Focus(f.Txt_Range[1]);
  // Leaving the box rewrites the digits as yyyy/mm/dd and restores the white background.
  EXPECT_EQ(f.Txt_Range[0].Text(), "2025/03/01");
  EXPECT_EQ(f.Txt_Range[0].BackColor(), 0xFFFFFFu);
  u.Type("3/");
  // Must be scripted before the focus moves, because the check and its message happen during that
  // move.
  ui.ExpectMessage(kMsgNotADate, forms::MsgKind::Warning);
  u.Focus(f.Txt_Range[0]);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[1].Text(), "3/") << "no date: the box keeps it";
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[1]);
}

TEST_F(PelvionForm, EnterWalksTheTabOrderPassingEachOptionGroup) {
  SFrm_Main& f = Open();
  User& u = *user;
  u.Focus(f.Cmb_SearchItem);
  // Each group appears once, through its selected option, which is option 0 at the start.
  const forms::Control* order[] = {&f.Txt_Range[0],    &f.Txt_Range[1],     &f.Opt_OutTani[0],
                                   &f.Opt_Pattern[0],  &f.Opt_OutLevel[0],  &f.Cmd_Print};
  for (const forms::Control* c : order) {
    u.Press(forms::vbKeyReturn);
    EXPECT_EQ(f.ActiveControl(), c) << c->DisplayName();
  }
  // With option 1 chosen, Enter must go on to the next group and not back to option 0.
  u.Click(f.Opt_OutTani[1]);
  u.Press(forms::vbKeyReturn);
  EXPECT_EQ(f.ActiveControl(), &f.Opt_Pattern[0]) << "from option 1 past its group";
  EXPECT_EQ(f.SBar_Bottom.SimpleText(), "出力内容のパターンを選択します。");
}

// Runs the real selection and the real xlsx backend from start to end, then reads the file back.
// The slips have one, two and three lines, so the sheet gets six data rows.
TEST_F(PelvionForm, ThreeSlipsAreWrittenShownAndDecoratedInPrintStyle) {
  for (int i = 1; i <= 3; ++i) Slip(i, i);
  // Both range boxes start at 2025/03/14 on the order date, so a slip of the 15th must not be
  // found; the question then names 3 slips.
  Slip(9, 1, "20250315");  // outside the range
  testui::ScriptedUi& u = ui;
  const fs::path folder = ledgers.Folder().Root() / "export";
  sheet::XlsxBackend xlsx(ui, folder.string());
  env.backend = &xlsx;
  SFrm_Main& f = Open();
  // Option 1 is print style, which brings the edges, fill and title row checked below.
  user->Click(f.Opt_OutLevel[1]);
  ExpectQuestion(3);
  u.ExpectMessage("出力が終了しました。\r\n出力ファイル：" + (folder / "Pelvion20240229103000.xlsx").string(),
                  MsgKind::Information);
  user->Press(forms::vbKeyF4);
  u.Verify();
  // Events are handled once for each slip, not for each line.
  EXPECT_EQ(u.DoEventsCount(), 3);
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  EXPECT_EQ(f.PBar_Print.Value(), 0);
  const std::string path = (folder / "Pelvion20240229103000.xlsx").string();
  EXPECT_EQ(u.OpenedDocuments(), std::vector<std::string>{path});
  xlsxread::Book read;
  std::string error;
  ASSERT_TRUE(xlsxread::ReadXlsx(path, read, error)) << error;
  const auto view = sheetview::ViewOf(read);
  EXPECT_EQ(view->Cell(1, 1), sheetview::CellView::Text("自社伝票№"));
  // Row 2 belongs to slip 1, rows 3 and 4 to slip 2, and rows 5 to 7 to slip 3.
  for (int r = 2; r <= 7; ++r) EXPECT_EQ(view->Cell(r, 1).number, r < 3 ? 1 : r < 5 ? 2 : 3) << r;
  EXPECT_EQ(view->Cell(8, 1), sheetview::CellView{});
  const sheet::Edge thin{sheet::LineStyle::Continuous, sheet::BorderWeight::Thin};
  EXPECT_EQ(view->TopEdge(2, 1), thin);
  // The top edge of the empty row 8 is the bottom line of the table, checked at its last column,
  // 52.
  EXPECT_EQ(view->TopEdge(8, 52), thin);
  EXPECT_EQ(view->Fill(1, 52), 0xAEAEAEu);
  EXPECT_EQ(view->PrintTitles(), "Pelvion20240229103000!$1:$1");
}

// By slip, the rows follow the number of slips and not the line total: two slips with 7 lines give
// a heading and two rows.
TEST_F(PelvionForm, BySlipWithPatternTwo) {
  const int32_t a = Slip(1, 3), b = Slip(2, 4);
  Typ_Kanri list{};
  // The other entries stay zero, so the list has a single column and the used range ends at column
  // A.
  list.KanriByte[0] = 26;  // 合計数量
  // List 16 is the one read for output by slip with the second pattern. It replaces the defaults
  // that the fixture wrote.
  ASSERT_TRUE(Fnc_WriteKanri(16, list, true));
  StubSearch({a, b}, 7);
  SFrm_Main& f = Open();
  user->Click(f.Opt_OutTani[1]);
  user->Click(f.Opt_Pattern[1]);
  ExpectQuestion(2);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Click(f.Cmd_Print);
  ASSERT_EQ(recording.shown.size(), 1u);
  const sheet::Workbook& book = recording.shown[0];
  EXPECT_EQ(book.UsedRange(), *sheet::ParseAddress("A1:A3"));
  EXPECT_EQ(book.CellAt(1, 1).text, "合計数量");
  EXPECT_TRUE(book.PrintTitleRows().empty()) << "no decoration without print style";
}

// The first three runs end with a message before any workbook is prepared. The last part takes the
// largest total that is still allowed, then declines the question.
TEST_F(PelvionForm, LimitsAndEmptyResultsMakeNoWorkbook) {
  const int32_t a = Slip(1, 2);
  struct {
    std::vector<int32_t> recNos;
    int64_t lines;
    bool ok;
    const char* message;
    MsgKind kind;
  } cases[] = {
      {{a}, 65535, true, kOverLimit, MsgKind::Warning},
      {{}, 0, true, kNone, MsgKind::Warning},
      {{a}, 2, false, "伝票の検索に失敗しました。", MsgKind::Critical},
  };
  for (const auto& c : cases) {
    StubSearch(c.recNos, c.lines, c.ok);
    // A new form for each case, since the stub reaches a form only through its constructor.
    SFrm_Main& f = Open();
    ui.ExpectMessage(c.message, c.kind);
    user->Press(forms::vbKeyF4);
    ui.Verify();
    EXPECT_EQ(recording.prepareCount, 0) << c.message;
    EXPECT_FALSE(f.Running());
    f.Discard();
  }
  // Exactly at the limit, so the run goes on to the question instead of the warning.
  StubSearch({a}, 65534);
  Open();
  ExpectQuestion(1);
  ui.ExpectMessage(kFinished, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  EXPECT_EQ(recording.shown.size(), 1u) << "65534 lines are exported";
  // No: nothing is started.
  ExpectQuestion(1, MsgResult::No);
  user->Press(forms::vbKeyF4);
  // Still 1 from the run before: answering No prepares no second workbook.
  EXPECT_EQ(recording.prepareCount, 1);
}

TEST_F(PelvionForm, EscDuringTheRunAbortsWithoutAFile) {
  const int32_t a = Slip(1, 1), b = Slip(2, 1), c = Slip(3, 1);
  StubSearch({a, b, c}, 3);
  const fs::path folder = ledgers.Folder().Root() / "export";
  sheet::XlsxBackend xlsx(ui, folder.string());
  env.backend = &xlsx;
  SFrm_Main& f = Open();
  ExpectQuestion(3);
  // Registered before F4 is pressed, because the whole run takes place inside that key press and
  // calls back from there.
  ui.OnDoEvents([&](int n) {
    EXPECT_TRUE(f.Running());
    EXPECT_EQ(f.Cmd_Cancel.Caption(), "中断[ESC]");
    EXPECT_TRUE(f.Cmd_Cancel.Enabled());
    EXPECT_FALSE(f.Cmd_Print.Enabled());
    EXPECT_FALSE(f.Mnu_File.Enabled());
    EXPECT_TRUE(f.PBar_Print.Visible());
    // At the second call one slip is done, hence 1/3 in the status bar. Esc pressed here ends the
    // run before a third call.
    if (n == 2) {
      EXPECT_EQ(f.SBar_Bottom.SimpleText(), "出力中(1/3)...");
      user->Press(forms::vbKeyF4);  // the export key does nothing while running
      user->Press(forms::vbKeyEscape);
    }
  });
  ui.ExpectMessage("出力を中断しました。", MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(ui.DoEventsCount(), 2);
  EXPECT_TRUE(ui.OpenedDocuments().empty());
  // Either the export folder was never made or it holds nothing; both mean that no partial sheet
  // stayed behind.
  EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
  EXPECT_FALSE(f.Running());
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  EXPECT_TRUE(f.Cmd_Print.Enabled());
  EXPECT_FALSE(f.PBar_Print.Visible());
}

TEST_F(PelvionForm, NoColumnsOrNoExportFolderStopBeforeAnySlipIsRead) {
  const int32_t a = Slip(1, 1);
  StubSearch({a}, 1);
  Typ_Kanri empty{};
  // Clears the list for the default unit and pattern. The fixture has already written the
  // defaults, so this has to come afterwards.
  ASSERT_TRUE(Fnc_WriteKanri(12, empty, true));
  SFrm_Main& f = Open();
  ui.ExpectMessage("出力項目が設定されていません。", MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(searches, 0) << "no search for a list without columns";

  // A folder that cannot be created: the run stops after the question.
  std::ofstream(ledgers.Folder().Root() / "blocked") << "a file";
  // The parent of the export folder is a plain file, so the folder cannot be made below it.
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "blocked" / "export").string());
  env.backend = &xlsx;
  f.Discard();
  SFrm_Main& g = Open();
  // List 12 is still empty from the first half, so the second pattern is chosen to get past the
  // check for columns.
  user->Click(g.Opt_Pattern[1]);
  ExpectQuestion(1);
  ui.ExpectMessage("出力ファイルを作成できませんでした。", MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  // Handling events goes with each slip, so zero calls show that the run stopped before the first
  // one.
  EXPECT_EQ(ui.DoEventsCount(), 0) << "no slip was read";
  EXPECT_FALSE(g.Running());
  EXPECT_TRUE(ui.OpenedDocuments().empty());
}

// A sheet written but not opened is no failure: the end message says what
// the desktop did and names the file.
TEST_F(PelvionForm, ASheetThatIsNotOpenedIsNamedInTheEndMessage) {
  StubSearch({Slip(1, 1)}, 1);
  const std::string path = (ledgers.Folder().Root() / "export" / "Pelvion20240229103000.xlsx").string();
  // The two ways a finished sheet stays unopened: no program for it on the desktop, or a known
  // program that fails to open it. Each has its own sentence, and both end in a warning.
  const struct {
    forms::DesktopProgram program;
    bool opens;
    std::string message;
  } cases[] = {
      {forms::DesktopProgram::None, true,
       "出力が終了しました。\r\nxlsxファイルを開くプログラムがないため、ファイルを開いていません。\r\n出力ファイル：" +
           path},
      {forms::DesktopProgram::Known, false,
       "出力が終了しました。\r\n出力ファイルを開けませんでした。\r\n出力ファイル：" + path},
  };
  sheet::XlsxBackend xlsx(ui, (ledgers.Folder().Root() / "export").string());
  env.backend = &xlsx;
  for (const auto& c : cases) {
    ui.SetDesktopProgram(c.program);
    ui.SetOpenDocumentResult(c.opens);
    // The clock is fixed, so both runs write to the same path.
    SFrm_Main& f = Open();
    ExpectQuestion(1);
    ui.ExpectMessage(c.message, MsgKind::Warning);
    user->Press(forms::vbKeyF4);
    ui.Verify();
    EXPECT_TRUE(fs::exists(path));
    f.Discard();
  }
}

// Of three slips found, one is locked elsewhere and one is gone. The run must skip both, count
// them and still deliver the third.
TEST_F(PelvionForm, SlipsThatCannotBeReadAreCountedInTheEndMessage) {
  const int32_t a = Slip(1, 2), b = Slip(2, 1), c = Slip(3, 1);
  StubSearch({a, b, c}, 4);
  // A second handle on the slip heads stands for another user. Its lock makes the record
  // unreadable for the export.
  fixture::OtherHandle other(dataslot::kDHead);
  ASSERT_TRUE(other.Lock(b));
  // The stub still returns the record number, as if the slip had been deleted between the search
  // and the run.
  ASSERT_TRUE(ledgers.DeleteSlip(c));
  Open();
  ExpectQuestion(3);
  ui.ExpectMessage(std::string("出力が終了しました。\r\n出力できなかった伝票が 2 件あります。\r\n出力ファイル：") +
                       kShownPath,
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ASSERT_EQ(recording.shown.size(), 1u);
  // Row 1 is the heading, and slip a fills rows 2 and 3.
  EXPECT_EQ(recording.shown[0].UsedRange().row2, 3) << "the readable slip's two lines, flushed";
  EXPECT_TRUE(other.Unlock(b));
}

// Closing asks in both states, but with different default buttons: Yes when idle, No while a run
// would be broken off.
TEST_F(PelvionForm, ClosingAsksIdleAndBusy) {
  const int32_t a = Slip(1, 1), b = Slip(2, 1);
  StubSearch({a, b}, 2);
  SFrm_Main& f = Open();
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No,
                  MsgResult::Yes);
  user->Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());

  ExpectQuestion(2);
  ui.OnDoEvents([&](int n) {
    // The first call answers No, so the form stays and the run reaches the second slip. There the
    // answer is Yes, which ends the run and then the form.
    if (n == 1) {
      ui.ExpectMsgBox("現在出力を行っています。\r\n出力を中断しプログラムを終了しますか？", MsgKind::Question,
                      MsgButtons::YesNo, MsgResult::No, MsgResult::No);
      user->Close();
      EXPECT_TRUE(f.IsLoaded());
    } else {
      ui.ExpectMsgBox("現在出力を行っています。\r\n出力を中断しプログラムを終了しますか？", MsgKind::Question,
                      MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
      user->Close();
    }
  });
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_TRUE(recording.shown.empty()) << "the workbook was discarded";
  // Zero in the table means that the slot has no open file.
  EXPECT_EQ(FileNoTable[dataslot::kDHead], 0) << "the files are closed";
}

TEST_F(PelvionForm, MenusOpenTheDialogs) {
  SFrm_Main& f = Open();
  // The callback plays the user while the modal dialog is open and has to close it, or Show would
  // not return.
  ui.ExpectModal<SFrm_Option_Item>("SFrm_Option_Item", [](SFrm_Option_Item& d) {
    EXPECT_EQ(d.Caption(), "Excel出力項目設定 [伝票]");
    User(d).Press(forms::vbKeyEscape);
  });
  user->Menu(f.Mnu_Tool_Sub1[1]);
  ui.ExpectModal<SFrm_Option_Item>("SFrm_Option_Item", [](SFrm_Option_Item& d) {
    EXPECT_EQ(d.Caption(), "Excel出力項目設定 [明細]");
    User(d).Press(forms::vbKeyEscape);
  });
  user->Menu(f.Mnu_Tool_Sub1[0]);
  ui.ExpectModal<SFrm_Option_xlsOut>("SFrm_Option_xlsOut", [](SFrm_Option_xlsOut& d) {
    User(d).Press(forms::vbKeyEscape);
  });
  // Item 99 is the output settings entry; item 0 only carries the submenu used above.
  user->Menu(f.Mnu_Tool_Sub[99]);
  ui.ExpectModal("SFrm_About", [](forms::Form& about) { about.Unload(); });
  user->Menu(f.Mnu_Help_Sub[0]);
  fs::create_directories(fs::path(HelpFilePath).parent_path());
  std::ofstream(HelpFilePath) << "<html></html>";
  user->Menu(f.MENU_HELP1);
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{HelpFilePath});
  ui.ExpectMsgBox("プログラムを終了します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::Yes);
  // The menu's end item asks the same question as Esc on the idle form.
  user->Menu(f.Mnu_File_Sub[99]);
  EXPECT_FALSE(f.IsLoaded());
}

TEST_F(PelvionForm, AFileSetThatCannotBeOpenedEndsTheStart) {
  // Copied first, so the path is at hand whatever closing the files does to the table.
  const std::string goods = DataFilePath[dataslot::kGoods];
  Fnc_CloseAllFiles();
  fs::remove(goods);
  // A folder under the file's own name makes opening it fail.
  fs::create_directory(goods);
  ui.ExpectMessage("商品ファイルがオープンできません。", MsgKind::Critical);
  SFrm_Main& f = Open();
  EXPECT_FALSE(f.IsLoaded());
  // The control files come first in FileSets() and were already open when the goods files failed;
  // they must be closed again.
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

// The range of a date search item as the user clicks into it and types: the
// table every program with a date box plays.
TEST_F(PelvionForm, DateRangeAsTheUserTypesIt) {
  // The form is made here and not by Open, because the shared cases may ask for more than one and
  // each keeps its form alive through the shared pointer.
  testui::DateBoxPlay play;
  play.open = [this] {
    auto f = std::make_shared<SFrm_Main>(ui, env);
    f->Show();
    f->Cmb_SearchItem.SetListIndex(3);  // 納品日
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Cmb_SearchItem, testui::ScriptedMessages(ui));
  };
  play.actor = testui::ModelHands;
  testui::PlayDateBoxCases(play);
}

// A run started from the menu leaves no box: a date box that holds no date
// is told so and nothing is searched or written.
TEST_F(PelvionForm, ARunFromTheMenuDoesNotStartOnATextThatIsNoDate) {
  SFrm_Main& f = Open();
  f.Cmb_SearchItem.SetListIndex(3);
  user->Focus(f.Txt_Range[1]);
  // The shape is right, but February 2025 has 28 days.
  user->Type("2025/02/30");
  ui.ExpectMessage(kMsgNotADate, MsgKind::Warning);
  // Choosing a menu item does not move the focus, so the check on leaving the box has not run; the
  // run has to make it itself.
  user->Menu(f.Mnu_File_Sub[0]);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[1].Text(), "2025/02/30");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[1]);
}

}  // namespace

}  // namespace pelvion
