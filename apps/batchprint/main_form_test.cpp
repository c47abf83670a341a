// Dakrit's main form: start-up, range input, keys and Enter, the menus, the
// idle and running states, and closing.
#include "apps/batchprint/main_form.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/batchprint/option_prtcoord.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/dates/dates.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/focus/date_box.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/print_settings.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/date_box_cases.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace dakrit {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

const char* const kAskEnd = "プログラムを終了します。\r\nよろしいですか？";

class DakritForm : public ::testing::Test {
 protected:
  DakritForm() {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Dakrit");
  }
  ~DakritForm() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
    user = std::make_unique<User>(*form);
    return *form;
  }

  dates::ScopedToday today{{2025, 3, 14}};
  fixture::Ledgers ledgers;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<User> user;
};

TEST_F(DakritForm, StartsOnTheOrderDateOfTodayWithNewIssueOfAllTypes) {
  SFrm_Main& f = Open();
  ASSERT_TRUE(f.IsLoaded());
  EXPECT_EQ(f.Caption(), "Dakrit4");
  EXPECT_EQ(MainFormCaption, "Dakrit4");
  EXPECT_EQ(f.ClientWidth(), 5430);
  ASSERT_EQ(f.Cmb_SearchItem.ListCount(), 4);
  EXPECT_EQ(f.Cmb_SearchItem.List(0), "自社伝票№");
  EXPECT_EQ(f.Cmb_SearchItem.Text(), "発注日");
  EXPECT_EQ(f.SearchItemIndex(), 2);
  EXPECT_EQ(f.Txt_Range[0].Text(), "2025/03/14");
  EXPECT_EQ(f.Txt_Range[1].Text(), "2025/03/14");
  EXPECT_EQ(f.Txt_Range[0].MaxLength(), 11);
  EXPECT_TRUE(f.Opt_DenpyoType[0].Value());
  EXPECT_TRUE(f.Opt_NewOrAgain[0].Value());
  EXPECT_EQ(f.Opt_DenpyoType[0].Caption(), "全て(&L)");
  EXPECT_EQ(f.Opt_NewOrAgain[0].Caption(), "新規発行(&N)");
  EXPECT_EQ(f.Cmd_Print.Caption(), "印刷[F4]");
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる[ESC]");
  EXPECT_FALSE(f.PBar_Print.Visible());
  EXPECT_FALSE(f.PrintBusy());
  // The tab order of the table: frames and labels hold their places.
  EXPECT_EQ(f.Cmb_SearchItem.TabIndex(), 2);
  EXPECT_EQ(f.Txt_Range[1].TabIndex(), 6);
  EXPECT_EQ(f.Opt_NewOrAgain[1].TabIndex(), 13);
  EXPECT_EQ(f.Cmd_Cancel.TabIndex(), 15);
  EXPECT_EQ(f.SBar_Bottom.TabIndex(), 17);
  // The empty per-installation file got its defaults: the coordinates of
  // type 1 with the top margin 2.00 mm.
  Typ_KanriRaw coord;
  ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPrintCoord[0], coord, true));
  EXPECT_EQ(coord.RawLong[kPrintCoordTopMargin], 200);
  EXPECT_EQ(coord.RawByte[0], 127);
}

TEST_F(DakritForm, AFileSetThatCannotBeOpenedEndsTheStart) {
  const std::string dhead = DataFilePath[dataslot::kDHead];
  Fnc_CloseAllFiles();
  fs::remove(dhead);
  fs::create_directory(dhead);
  ui.ExpectMessage("伝票ファイルがオープンできません。", MsgKind::Critical);
  SFrm_Main& f = Open();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(FileNoTable[dataslot::kKanri], 0);
}

TEST_F(DakritForm, RecordOneIsWrittenBackAsReadWhenTheProgramEnds) {
  Typ_Kanri own;
  own.KanriName[0].Set("作業用");
  own.KanriLong[3] = 77;
  ASSERT_TRUE(Fnc_WriteKanri(Kanri2RecBatchPrint, own, true));
  SFrm_Main& f = Open();
  EXPECT_EQ(f.Kanri2RecPrintMain.KanriLong[3], 77);
  own.KanriLong[3] = 5;  // changed by another copy meanwhile: this copy writes its own back
  ASSERT_TRUE(Fnc_WriteKanri(Kanri2RecBatchPrint, own, true));
  ui.ExpectMsgBox(kAskEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyEscape);
  EXPECT_FALSE(f.IsLoaded());
  ASSERT_TRUE(Fnc_OpenKanriFiles());
  Typ_Kanri back;
  ASSERT_TRUE(Fnc_ReadKanri(Kanri2RecBatchPrint, back, true));
  EXPECT_EQ(back.KanriLong[3], 77);
  EXPECT_EQ(back.KanriName[0].Text(), "作業用");
}

// Range input by search item, as one table of typed keys.
TEST_F(DakritForm, RangeBoxesFollowTheSearchItem) {
  SFrm_Main& f = Open();
  User& u = *user;
  struct Case {
    int item;           // search item chosen first
    std::string typed;  // into the start box (after selecting its text)
    bool leave;         // the box is left afterwards
    std::string shown;
  };
  const Case cases[] = {
      {0, "12/3A45678901", false, "12345678"},  // digits only, eight of them
      {1, "AB/ＣＤＥＦＧ", false, "AB/ＣＤＥＦ"},     // any text, 11 bytes, whole characters
      {3, "1225", true, "2025/12/25"},            // a date of this year
      {3, "20241325", true, "20241325"},          // no date: kept, with a message
      {3, "2024/2/29", true, "2024/02/29"},
      {2, "1a2/2b5x", true, "2025/12/25"},        // letters are dropped
      {2, "2024-5-1", true, "2024/05/01"},        // the date boxes' kind: "-" as well
      {2, "R7a/12/25", true, "2025/12/25"},       // and the era marks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    u.ClickItem(f.Cmb_SearchItem, c.item == 0 ? 1 : 0);
    u.ClickItem(f.Cmb_SearchItem, c.item);
    if (c.item < 2) {
      EXPECT_EQ(f.Txt_Range[0].Text(), "");
      EXPECT_EQ(f.Txt_Range[1].Text(), "");
    } else {
      EXPECT_EQ(f.Txt_Range[1].Text(), "2025/03/14");
    }
    u.Focus(f.Txt_Range[0]);
    u.Type(c.typed);
    const bool refused = c.leave && c.item >= 2 && c.shown == c.typed;
    if (refused) ui.ExpectMessage(kMsgNotADate, forms::MsgKind::Warning);
    if (c.leave) u.Focus(f.Txt_Range[1]);
    ui.Verify();
    EXPECT_EQ(f.Txt_Range[0].Text(), c.shown);
    if (refused) {
      // The box keeps the focus; emptied, it can be left.
      EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[0]);
      u.Press(forms::vbKeyBack);
      u.Focus(f.Txt_Range[1]);
      EXPECT_EQ(f.Txt_Range[0].Text(), "");
    }
  }
}

TEST_F(DakritForm, EnterInAFreeTextRangeMovesOnWithoutTypingIt) {
  SFrm_Main& f = Open();
  user->ClickItem(f.Cmb_SearchItem, 1);
  user->Focus(f.Txt_Range[0]);
  user->Type("AB");
  user->Press(forms::vbKeyReturn);
  EXPECT_EQ(f.Txt_Range[0].Text(), "AB");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[1]);
  EXPECT_EQ(f.Txt_Range[1].Text(), "");
}

TEST_F(DakritForm, AFullBoxTakesAKeyOnlyOverASelectionAndTheSameItemKeepsTheRange) {
  SFrm_Main& f = Open();
  User& u = *user;
  u.ClickItem(f.Cmb_SearchItem, 0);
  u.Focus(f.Txt_Range[1]);
  u.Type("12345678");
  u.Type("9");
  EXPECT_EQ(f.Txt_Range[1].Text(), "12345678");
  u.Focus(f.Txt_Range[0]);
  u.Focus(f.Txt_Range[1]);  // entering selects the whole text
  EXPECT_EQ(f.Txt_Range[1].SelLength(), 8);
  EXPECT_EQ(f.Txt_Range[1].BackColor(), 0xC0FFFFu);
  EXPECT_EQ(f.SBar_Bottom.SimpleText(), "検索範囲を入力します。");
  u.Type("9");
  EXPECT_EQ(f.Txt_Range[1].Text(), "9");
  u.Paste(f.Txt_Range[1], "123456789012");
  EXPECT_EQ(f.Txt_Range[1].Text().size(), 8u) << "a paste is cut to the limit";
  u.ClickItem(f.Cmb_SearchItem, 0);  // the item already chosen
  EXPECT_EQ(f.Txt_Range[1].Text().size(), 8u);
  EXPECT_EQ(f.Txt_Range[1].BackColor(), 0xFFFFFFu);
}

TEST_F(DakritForm, EnterStepsOverTheOptionGroupsToTheirSelectedMembers) {
  SFrm_Main& f = Open();
  User& u = *user;
  u.Click(f.Opt_DenpyoType[2]);
  u.ClickItem(f.Cmb_SearchItem, 1);
  u.Focus(f.Txt_Range[0]);
  // (Enter on a button clicks it, so the walk ends at 印刷.)
  const std::vector<forms::Control*> order = {&f.Txt_Range[1], &f.Opt_DenpyoType[2], &f.Opt_NewOrAgain[0],
                                              &f.Cmd_Print};
  for (forms::Control* expected : order) {
    u.Press(forms::vbKeyReturn);
    EXPECT_EQ(f.ActiveControl(), expected) << expected->DisplayName();
  }
  // An option shows its help in the status bar but keeps its colour.
  u.Focus(f.Opt_NewOrAgain[0]);
  EXPECT_EQ(f.SBar_Bottom.SimpleText(), "発行区分を選択します。");
  EXPECT_NE(f.Opt_NewOrAgain[0].BackColor(), 0xC0FFFFu);
}

TEST_F(DakritForm, EscAsksBeforeEndingAndNoKeepsTheProgram) {
  SFrm_Main& f = Open();
  ui.ExpectMsgBox(kAskEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user->Press(forms::vbKeyEscape);
  EXPECT_TRUE(f.IsLoaded());
  ui.ExpectMsgBox(kAskEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::Yes);
  user->Click(f.Cmd_Cancel);
  ui.ExpectMsgBox(kAskEnd, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
  user->Menu(f.Mnu_File_Sub[99]);
  EXPECT_FALSE(f.IsLoaded());
}

TEST_F(DakritForm, TheRunningStateLeavesOnlyTheAbortButtonAndTheKeys) {
  SFrm_Main& f = Open();
  f.Fnc_SetIdleState(false);
  EXPECT_TRUE(f.PrintBusy());
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "中断");
  EXPECT_TRUE(f.Cmd_Cancel.Enabled());
  EXPECT_TRUE(f.PBar_Print.Visible());
  for (forms::Control* c : f.Controls()) {
    if (c != &f.Cmd_Cancel && c != &f.PBar_Print) {
      EXPECT_FALSE(c->Enabled()) << c->DisplayName();
    }
  }
  EXPECT_FALSE(f.Mnu_File.Enabled());
  EXPECT_FALSE(f.Mnu_Tool.Enabled());
  EXPECT_FALSE(f.Mnu_Help.Enabled());
  EXPECT_FALSE(f.MENU_HELP1.Enabled());
  EXPECT_TRUE(f.Mnu_File_Sub[0].Enabled()) << "the items under ファイル keep their state";
  EXPECT_TRUE(f.Mnu_Tool_Sub[0].Enabled());
  EXPECT_TRUE(f.MENU_H1.Enabled());
  // Esc only asks the run to stop; F4 does nothing.
  user->Press(forms::vbKeyEscape);
  user->Press(forms::vbKeyF4);
  EXPECT_TRUE(f.PrintAbort());
  EXPECT_TRUE(f.IsLoaded());
  f.Fnc_SetIdleState(true);
  EXPECT_EQ(f.Cmd_Cancel.Caption(), "閉じる");
  EXPECT_TRUE(f.Mnu_Help_Sub[0].Enabled());
  EXPECT_TRUE(f.Cmd_Print.Enabled());
}

TEST_F(DakritForm, TheToolMenuOpensTheSettingsOfEachTypeAndHelpOpensTheDocument) {
  SFrm_Main& f = Open();
  ui.ExpectModal<SFrm_Option_PrtCoord>("SFrm_Option_PrtCoord", [](SFrm_Option_PrtCoord& d) {
    EXPECT_EQ(d.Caption(), "レイアウト設定 - ターンアラウンド2型");
    d.Unload();
  });
  user->Menu(f.Mnu_Tool_Sub[3]);
  EXPECT_EQ(PrintSettingType, 1);
  ui.ExpectModal<SFrm_Option_PrtCoord>("SFrm_Option_PrtCoord", [](SFrm_Option_PrtCoord& d) {
    EXPECT_EQ(d.Caption(), "レイアウト設定 - ターンアラウンド1型");
    d.Unload();
  });
  user->Menu(f.Mnu_Tool_Sub[0]);
  EXPECT_EQ(PrintSettingType, 0);
  ui.ExpectModal("SFrm_About", [](forms::Form& about) { about.Unload(); });
  user->Menu(f.Mnu_Help_Sub[0]);
  fs::create_directories(fs::path(HelpFilePath).parent_path());
  std::ofstream(HelpFilePath) << "<html></html>";
  user->Menu(f.MENU_HELP1);
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{HelpFilePath});
}

// The range of a date search item as the user clicks into it and types: the
// table every program with a date box plays.
TEST_F(DakritForm, DateRangeAsTheUserTypesIt) {
  testui::DateBoxPlay play;
  play.open = [this] {
    auto f = std::make_shared<SFrm_Main>(ui);
    f->Show();
    return testui::RangeDateBox(f, f->Txt_Range[0], f->Txt_Range[1], f->Cmb_SearchItem, testui::ScriptedMessages(ui));
  };
  play.actor = testui::ModelHands;
  testui::PlayDateBoxCases(play);
}

// A run started from the menu leaves no box: a date box that holds no date
// is told so and the run does not start; a date in it is shown settled.
TEST_F(DakritForm, ARunFromTheMenuDoesNotStartOnATextThatIsNoDate) {
  SFrm_Main& f = Open();
  user->Focus(f.Txt_Range[0]);
  user->Type("1399");
  ui.ExpectMessage(kMsgNotADate, MsgKind::Warning);
  user->Menu(f.Mnu_File_Sub[0]);
  ui.Verify();
  EXPECT_EQ(f.Txt_Range[0].Text(), "1399");
  EXPECT_EQ(f.ActiveControl(), &f.Txt_Range[0]);
  EXPECT_FALSE(f.PrintBusy());
}

}  // namespace

}  // namespace dakrit
