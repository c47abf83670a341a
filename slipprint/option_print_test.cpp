// "印刷設定": loading, the boxes' rules, Enter, and the save as the bytes of
// the records it writes.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/data/record_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri2_map.hpp"
#include "slipprint/add_printer.hpp"
#include "slipprint/option_print.hpp"
#include "slipprint/print_check.hpp"
#include "slipprint/print_settings.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/printer/slip_printing.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// Asked when a paper search finds nothing: Yes gives up the paper choice, No keeps it.
constexpr const char* kAskDropPaper = "用紙サイズが設定できません。\r\n用紙サイズの指定を外します。\r\nよろしいですか？";

// Copies the whole object as it lies in memory, so a comparison also catches a change in a field
// that the test does not name.
template <class T>
std::vector<uint8_t> Bytes(const T& rec) {
  const auto* p = reinterpret_cast<const uint8_t*>(&rec);
  return std::vector<uint8_t>(p, p + sizeof rec);
}

// The members are destroyed in reverse order, so the dialog goes before ui_, to which it holds a
// reference.
class OptionPrintTest : public ::testing::Test {
 protected:
  // PrintSettingType is global, so it is reset here lest the type of an earlier test carry over.
  // The bin numbers 1, 2 and 15 differ from the list positions 0, 1 and 2, so a mix-up of the two
  // shows in the stored record.
  OptionPrintTest() {
    PrintSettingType = 0;
    bench_.spooler.printers[0].bins = {{1, "上段", "Upper"}, {2, "下段", "Lower"}, {15, "手差し", "Manual"}};
  }
  // The type is set before the dialog is built, since the global is the way the dialog learns it.
  // A second call destroys the former dialog, so a reference from an earlier call must not be used
  // afterwards.
  SFrm_Option_Print& Open(int16_t type = 0) {
    PrintSettingType = type;
    dialog_.emplace(ui_);
    dialog_->Show();
    return *dialog_;
  }
  // Reads the record back through the data layer, so the tests see what was stored and not what
  // the dialog holds in memory.
  Typ_PrintOption Option(int type = 0) {
    Typ_PrintOption rec;
    EXPECT_TRUE(Fnc_ReadPrintOption(Kanri2RecPrintOption[type], rec, true));
    return rec;
  }
  Typ_KanriRaw Paper(int type = 0) {
    Typ_KanriRaw rec;
    EXPECT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[type], rec, true));
    return rec;
  }
  Typ_KanriRaw Coord(int type) {
    Typ_KanriRaw rec;
    EXPECT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPrintCoord[type], rec, true));
    return rec;
  }
  // Returns the full fixed-length field with its padding, which is why callers compare a prefix or
  // add the spaces themselves.
  std::string PrinterName(int type = 0) {
    Typ_Text256 rec;
    EXPECT_TRUE(Fnc_ReadText256(Kanri2RecPrinterName[type], rec, true));
    return std::string(rec.TextData.bytes, sizeof rec.TextData.bytes);
  }
  // Leaves the font size box with `typed` in it; its text afterwards.
  std::string LeaveFontSize(const std::string& typed) {
    User user(*dialog_);
    user.Focus(dialog_->Txt_FontSize);
    // Typing would replace the old text by itself, but the case with nothing typed needs the box
    // emptied first.
    user.Press(forms::vbKeyBack);
    if (!typed.empty()) user.Type(typed);
    // Moving the focus to another control is what makes the box apply its leaving rules; the text
    // is read only after that.
    user.Focus(dialog_->Cmb_FontName);
    return dialog_->Txt_FontSize.Text();
  }

  fixture::SlipPrinting bench_;
  testui::ScriptedUi ui_;
  std::optional<SFrm_Option_Print> dialog_;
};

TEST_F(OptionPrintTest, OpensOnTheStoredSettingsOfItsType) {
  SFrm_Option_Print& dlg = Open(0);
  EXPECT_EQ(dlg.Caption(), "印刷設定 - ターンアラウンド1型");
  EXPECT_EQ(dlg.Cmd_OK.Caption(), "登録[F7]");
  EXPECT_EQ(dlg.Cmd_Cancel.Caption(), "戻る[ESC]");
  EXPECT_EQ(dlg.Cmb_Printer.ListCount(), 2);
  EXPECT_EQ(dlg.Cmb_Printer.Text(), "P1");
  EXPECT_EQ(dlg.Cmb_Kyuushi.ListCount(), 3);
  // List position 1 carries bin number 2 as its item data; a save stores that number, not the
  // position.
  EXPECT_EQ(dlg.Cmb_Kyuushi.ItemData(1), 2);
  EXPECT_EQ(dlg.Cmb_PaperSize.List(1), "ターンアラウンド1-2型");
  EXPECT_FALSE(dlg.Cmb_Kyuushi.Enabled());  // bin not ticked
  EXPECT_FALSE(dlg.Cmd_AutoPaper.Enabled());
  EXPECT_FALSE(dlg.Cmd_CopyPrinterDriver.Visible());
  EXPECT_FALSE(dlg.Fram_PaperSize.Enabled());
  EXPECT_EQ(dlg.Cmb_FontName.Text(), "ＭＳ 明朝");
  EXPECT_EQ(dlg.Txt_FontSize.Text(), "10");
  EXPECT_TRUE(dlg.Opt_DpNoPrint[0].Value());
  EXPECT_EQ(dlg.Cmb_PrtAlign[4].Text(), "左詰め");
  // This replaces the dialog that dlg refers to, so it has to stay the last check of the test.
  EXPECT_EQ(Open(1).Caption(), "印刷設定 - ターンアラウンド2型");
}

TEST_F(OptionPrintTest, WithoutPrintersTheDialogCloses) {
  bench_.spooler.printers.clear();
  // The message comes up while the dialog loads, so it has to be expected before Open is called.
  ui_.ExpectMessage(
      "このパソコンからプリンタを検出することができませんでした。\r\n設定を行うためには、プリンタドライバのインストールが必要です。",
      MsgKind::Critical);
  EXPECT_FALSE(Open().IsLoaded());
}

TEST_F(OptionPrintTest, FontSizeOnLeaving) {
  Open();
  // 1234 exceeds the upper limit and becomes 99.9, 0.5 loses its leading zero, and 12. gains a
  // decimal. An empty text and 0 both end as the default 11. The cases run in one dialog, each
  // starting from the text the one before left.
  const std::pair<const char*, const char*> cases[] = {
      {"1234", "99.9"}, {"0.5", ".5"}, {"", "11"}, {"12.", "12.0"}, {"7", "7"}, {"0", "11"}, {"10.5", "10.5"},
  };
  for (const auto& [typed, shown] : cases) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(LeaveFontSize(typed), shown);
  }
  // Digits and "." only, at most four characters.
  EXPECT_EQ(LeaveFontSize("1a-2.345"), "12.3");
}

// 登録 by its key with a size box typed and not yet left stores the size
// leaving the box shows.
TEST_F(OptionPrintTest, RegisterFromInsideASizeBoxStoresWhatLeavingItShows) {
  // The expected sizes are float literals because the record keeps single precision; a double 99.9
  // would not compare equal to the stored value. 1.25 has one decimal too many and is rounded up
  // to 1.3, on screen and in the record alike.
  const struct {
    const char* typed;
    const char* shown;
    float stored;
  } cases[] = {
      {"1234", "99.9", 99.9f}, {"1.25", "1.3", 1.3f}, {"", "11", 11.0f}, {".", "11", 11.0f}, {"12.", "12.0", 12.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SFrm_Option_Print& dlg = Open(0);
    User user(dlg);
    user.Focus(dlg.Txt_FontSize);
    user.Press(forms::vbKeyBack);
    user.Type(c.typed);
    // The key is pressed with the focus still in the box, so the save cannot count on an earlier
    // focus change having tidied the text.
    user.Press(forms::vbKeyF7);
    EXPECT_FALSE(dlg.IsLoaded());
    // The dialog is closed but the object lives on in dialog_, so its controls can still be read.
    EXPECT_EQ(dlg.Txt_FontSize.Text(), c.shown);
    EXPECT_EQ(Option().FontSize, c.stored);
  }
  // An emptied paper size: the size leaving it shows.
  SFrm_Option_Print& dlg = Open(0);
  User user(dlg);
  user.Click(dlg.Chk_PSAssign);
  // Box 1 is the height: emptied, it falls back to 5, and that is the value PaperHeight must
  // receive.
  user.Focus(dlg.Txt_PaperSize[1]);
  user.Press(forms::vbKeyBack);
  user.Press(forms::vbKeyF7);
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(dlg.Txt_PaperSize[1].Text(), "5");
  EXPECT_EQ(Option().PaperHeight, 5);
}

// A paste into the font size keeps what typing keeps: digits and ".", at most
// four characters, by the box menu and by Ctrl+V alike.
TEST_F(OptionPrintTest, APastedFontSizeKeepsWhatTypingKeeps) {
  SFrm_Option_Print& dlg = Open();
  User user(dlg);
  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "menu" : "Ctrl+V");
    user.Focus(dlg.Txt_FontSize);
    ui_.SetClipboardText("1a-2.345");
    if (byMenu) {
      user.Paste(dlg.Txt_FontSize, ui_.ClipboardText());
    } else {
      // Letter key codes run in alphabetical order, so the distance from A to V gives the code of
      // the V key.
      user.Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
    }
    // Checked before the focus moves, to show that the paste itself is filtered and not merely
    // corrected on leaving; the check after the move shows that leaving changes nothing more.
    EXPECT_EQ(dlg.Txt_FontSize.Text(), "12.3");
    user.Focus(dlg.Cmb_FontName);
    EXPECT_EQ(dlg.Txt_FontSize.Text(), "12.3");
  }
}

TEST_F(OptionPrintTest, RegisterWritesTheThreeRecordsOfTheType) {
  // Both coordinate records are kept from before the save, to prove at the end that it leaves them
  // untouched.
  const Typ_KanriRaw coord1 = Coord(0), coord2 = Coord(1);
  SFrm_Option_Print& dlg = Open(0);
  User user(dlg);
  user.Click(dlg.Chk_Kyuushi);
  user.ClickItem(dlg.Cmb_Kyuushi, 1);  // bin 2
  user.ClickItem(dlg.Cmb_FontName, 1);
  user.Focus(dlg.Txt_FontSize);
  user.Type("10.5");
  user.Click(dlg.Opt_DpNoPrint[2]);
  user.ClickItem(dlg.Cmb_PrtAlign[0], 1);
  user.Click(dlg.Chk_SetDefPerChk);
  user.Press(forms::vbKeyF7);
  EXPECT_FALSE(dlg.IsLoaded());

  // The field is 256 bytes long: two for the name and 254 spaces of padding.
  EXPECT_EQ(PrinterName(), "P1" + std::string(254, ' '));
  const std::vector<uint8_t> option = Bytes(Option());
  // Raw bytes are compared instead of decoded text, so a change of the encoding or of the place of
  // the name in the record fails here.
  EXPECT_EQ(std::vector<uint8_t>(option.begin(), option.begin() + 13),
            (std::vector<uint8_t>{0x82, 0x6C, 0x82, 0x72, 0x20, 0x83, 0x53, 0x83, 0x56, 0x83, 0x62, 0x83, 0x4E}));
  // The typed 10.5 is 0x41280000 in single precision, stored with the low byte first at offset 64.
  EXPECT_EQ(std::vector<uint8_t>(option.begin() + 64, option.begin() + 68),
            (std::vector<uint8_t>{0x00, 0x00, 0x28, 0x41}));
  // Fixed offsets pin the record layout. The 2 is the index of the clicked option button; the two
  // ones come from the alignment choice and the ticked check box.
  EXPECT_EQ(option[77], 1);
  EXPECT_EQ(option[98], 2);
  EXPECT_EQ(option[99], 1);
  const Typ_KanriRaw paper = Paper();
  // RawLong holds the chosen numbers and RawLong2 whether each choice is ticked: bin 2 is in use,
  // while the paper choice stays off.
  EXPECT_EQ(paper.RawLong[0], 2);
  EXPECT_EQ(paper.RawLong2[0], 1);
  EXPECT_EQ(paper.RawLong2[1], 0);
  EXPECT_EQ(Bytes(Coord(0)), Bytes(coord1));
  EXPECT_EQ(Bytes(Coord(1)), Bytes(coord2));
}

TEST_F(OptionPrintTest, EscClosesWithoutWriting) {
  const Typ_PrintOption before = Option();
  SFrm_Option_Print& dlg = Open(0);
  User user(dlg);
  // A changed font makes the test meaningful: without a change, a wrongful write could store the
  // same bytes and go unnoticed.
  user.ClickItem(dlg.Cmb_FontName, 1);
  user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(Bytes(Option()), Bytes(before));
}

TEST_F(OptionPrintTest, StoredChoicesThatTheSystemLacks) {
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.printer = "Gone";
  settings.paper.RawLong[0] = 15;
  settings.paper.RawLong[1] = 77;  // not a paper of P1
  settings.option.FontSize = 0;    // never written
  bench_.Store(0, settings);
  // Bin 15 appears at positions 0 and 2, so the stored number matches twice and the selection
  // shows which match wins.
  bench_.spooler.printers[0].bins = {{15, "手差し", ""}, {1, "上段", ""}, {15, "手差し2", ""}};
  SFrm_Option_Print& dlg = Open(0);
  EXPECT_EQ(dlg.Cmb_Printer.Text(), "P1");  // the printer the program prints to
  EXPECT_EQ(dlg.Cmb_Kyuushi.ListIndex(), 2);  // the later of two entries
  EXPECT_EQ(dlg.Cmb_PaperSize.ListIndex(), -1);
  EXPECT_EQ(dlg.Txt_FontSize.Text(), "0");
  // The font size box was not edited, so it is the save itself that has to turn the 0 into the
  // default.
  User(dlg).Click(dlg.Cmd_OK);
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(PrinterName().substr(0, 3), "P1 ");
  // The unknown paper 77 left the list without a selection, and no selection is stored as 0 rather
  // than keeping the old number.
  EXPECT_EQ(Paper().RawLong[1], 0);
  EXPECT_EQ(Option().FontSize, 11.0f);  // a size of 0 is stored as 11
}

TEST_F(OptionPrintTest, EnterMovesOnInTabOrder) {
  SFrm_Option_Print& dlg = Open();
  User user(dlg);
  // The cases start from an option button, combo boxes and a text box, since Enter has to move on
  // from each of these kinds of control.
  const std::pair<forms::Control*, forms::Control*> cases[] = {
      {&dlg.Opt_DpNoPrint[0], &dlg.Cmb_PrtAlign[0]},
      {&dlg.Cmb_Printer, &dlg.Cmd_PPropaty},
      {&dlg.Txt_FontSize, &dlg.Chk_SetDefPerChk},
      {&dlg.Cmb_PrtAlign[4], &dlg.Cmd_Check},
  };
  for (const auto& [from, to] : cases) {
    user.Focus(*from);
    user.Press(forms::vbKeyReturn);
    EXPECT_EQ(dlg.ActiveControl(), to) << from->Name();
  }
}

TEST_F(OptionPrintTest, ThePaperCheckOfTheSave) {
  auto settings = fixture::SlipPrinting::Defaults(0);
  // The paper choice must be ticked, or the save has no paper to check.
  settings.paper.RawLong2[1] = 1;
  settings.paper.RawLong[1] = 9;  // A4: not a slip paper
  bench_.Store(0, settings);
  const Typ_KanriRaw before = Paper();
  // The first line is the reason given by Fnc_CheckPaperForm. It tests the height before anything
  // else, so A4 is reported for its height.
  constexpr const char* kAskAuto =
      "設定用紙の高さが「5インチ」でありません。\r\n用紙を自動設定します。\r\nよろしいですか？";

  // No to the automatic setting: nothing written.
  SFrm_Option_Print& dlg = Open(0);
  ui_.ExpectMsgBox(kAskAuto, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No);
  User(dlg).Click(dlg.Cmd_OK);
  ui_.Verify();
  EXPECT_TRUE(dlg.IsLoaded());
  EXPECT_EQ(Bytes(Paper()), Bytes(before));

  // Yes: the slip paper of P1 (number 300) is found and stored.
  ui_.ExpectMsgBox(kAskAuto, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  // The dialog stayed open after the No, so a second click on the same dialog runs the whole check
  // again.
  User(dlg).Click(dlg.Cmd_OK);
  ui_.Verify();
  EXPECT_FALSE(dlg.IsLoaded());
  EXPECT_EQ(Paper().RawLong[1], fixture::kSlipPaper);
  EXPECT_EQ(Paper().RawLong2[1], 1);
}

TEST_F(OptionPrintTest, ASearchThatFindsNothing) {
  // P2 offers only A4, takes no user forms and its largest paper is unknown.
  auto settings = fixture::SlipPrinting::Defaults(0);
  settings.printer = "P2";
  settings.paper.RawLong2[1] = 1;
  settings.paper.RawLong[1] = 9;
  bench_.Store(0, settings);
  // A slip form on the server is then no help, as it does not turn up among the papers of P2. The
  // search leaves the paper number unchanged, whichever way it ends.
  bench_.spooler.printers[1].offersUserForms = false;
  constexpr const char* kAskAuto =
      "設定用紙の高さが「5インチ」でありません。\r\n用紙を自動設定します。\r\nよろしいですか？";
  const Typ_KanriRaw before = Paper();

  SFrm_Option_Print& dlg = Open(0);
  ui_.ExpectMsgBox(kAskAuto, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kAskDropPaper, MsgKind::Plain, MsgButtons::YesNo, MsgResult::No);
  // Comes only after No to dropping the paper: the user is told to create one by hand, and the
  // save stops.
  ui_.ExpectMessage("用紙サイズが設定できません。\r\n用紙を手動で作成し、用紙サイズに設定してください。");
  User(dlg).Click(dlg.Cmd_OK);
  ui_.Verify();
  EXPECT_TRUE(dlg.IsLoaded());
  EXPECT_EQ(Bytes(Paper()), Bytes(before));

  ui_.ExpectMsgBox(kAskAuto, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kAskDropPaper, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  User(dlg).Click(dlg.Cmd_OK);
  ui_.Verify();
  EXPECT_FALSE(dlg.IsLoaded());
  // Yes clears the tick in the record and lets the save go on, so the printer name is written too.
  EXPECT_EQ(Paper().RawLong2[1], 0);
  EXPECT_EQ(PrinterName().substr(0, 3), "P2 ");
}

TEST_F(OptionPrintTest, AutoPaperButton) {
  auto settings = fixture::SlipPrinting::Defaults(0);
  // The search button is enabled only while the paper choice is ticked.
  settings.paper.RawLong2[1] = 1;
  bench_.Store(0, settings);
  SFrm_Option_Print& dlg = Open(0);
  ASSERT_TRUE(dlg.Cmd_AutoPaper.Enabled());
  ui_.ExpectMsgBox("用紙を自動検索します。\r\nよろしいですか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  User(dlg).Click(dlg.Cmd_AutoPaper);
  ui_.Verify();
  EXPECT_EQ(dlg.Cmb_PaperSize.Text(), "ターンアラウンド1-2型");

  // On P2 nothing fits: Yes unticks the paper choice.
  bench_.spooler.printers[1].offersUserForms = false;
  // Item 1 is P2; the search goes by the printer selected on screen, not by the stored one.
  User(dlg).ClickItem(dlg.Cmb_Printer, 1);
  ui_.ExpectMsgBox("用紙を自動検索します。\r\nよろしいですか？", MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kAskDropPaper, MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  User(dlg).Click(dlg.Cmd_AutoPaper);
  ui_.Verify();
  // Unticking also disables the paper list and the search button, as when a type is opened without
  // a paper choice.
  EXPECT_EQ(dlg.Chk_Paper.Value(), forms::vbUnchecked);
  EXPECT_FALSE(dlg.Cmb_PaperSize.Enabled());
  EXPECT_FALSE(dlg.Cmd_AutoPaper.Enabled());
}

TEST_F(OptionPrintTest, AWriteThatFailsKeepsTheDialogOpen) {
  SFrm_Option_Print& dlg = Open(0);
  fixture::OtherHandle other(dataslot::kKanri2);
  // The lock is taken after the dialog has loaded, so it is the write that fails and not the
  // reading.
  ASSERT_TRUE(other.Lock(Kanri2RecPrintOption[0]));
  ui_.ExpectMessage("データ登録ができません。");
  User(dlg).Click(dlg.Cmd_OK);
  ui_.Verify();
  EXPECT_TRUE(dlg.IsLoaded());
}

TEST_F(OptionPrintTest, CheckSavesFirstThenOpensThePrintCheck) {
  SFrm_Option_Print& dlg = Open(0);
  User user(dlg);
  // The new font is the marker that tells whether a save took place.
  user.ClickItem(dlg.Cmb_FontName, 1);
  ui_.ExpectMsgBox("設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？", MsgKind::Plain,
                   MsgButtons::YesNo, MsgResult::No);
  user.Click(dlg.Cmd_Check);
  ui_.Verify();
  EXPECT_EQ(Option().FontName.Text(), "ＭＳ 明朝");  // No saves nothing

  ui_.ExpectMsgBox("設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？", MsgKind::Plain,
                   MsgButtons::YesNo, MsgResult::Yes);
  // The handler runs while the print check is open and has to close it, so that the click on the
  // button can return.
  ui_.ExpectModal<SFrm_PrintCheck>("SFrm_PrintCheck", [](SFrm_PrintCheck& check) {
    User(check).Click(check.CancelButton);
  });
  user.Click(dlg.Cmd_Check);
  ui_.Verify();
  EXPECT_TRUE(dlg.IsLoaded());
  EXPECT_EQ(Option().FontName.Text(), "ＭＳ ゴシック");

  fixture::OtherHandle other(dataslot::kKanri2);
  // This time the paper record is locked, not the option record. The same message must appear, and
  // no print check is expected, because a failed save must not lead on to it.
  ASSERT_TRUE(other.Lock(Kanri2RecPaper[0]));
  ui_.ExpectMsgBox("設定の確認を行う前に、設定データを登録します。\r\nよろしいですか？", MsgKind::Plain,
                   MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMessage("データ登録ができません。");
  user.Click(dlg.Cmd_Check);
  ui_.Verify();
}

TEST_F(OptionPrintTest, TheHiddenCopyButtonOpensTheDedicatedPrinterDialog) {
  bench_.spooler.copyAllowed = true;
  SFrm_Option_Print& dlg = Open(0);
  dlg.Cmd_CopyPrinterDriver.SetVisible(true);  // nothing in the system does this
  dlg.Cmd_CopyPrinterDriver.SetEnabled(true);
  // The question and the message arise inside this modal dialog, so they are queued from its
  // handler, just before the click that causes them.
  ui_.ExpectModal<SFrm_AddPrinter>("SFrm_AddPrinter", [this](SFrm_AddPrinter& add) {
    EXPECT_EQ(add.Txt_Source.Text(), "P1");
    // The proposed name is the source printer followed by the slip paper name in parentheses.
    EXPECT_EQ(add.Txt_CreatePrinter.Text(), "P1(ターンアラウンド1-2型)");
    ui_.ExpectMsgBox("基のプリンタ：\r\n　P1\r\n新しく追加するプリンタ：\r\n　P1(ターンアラウンド1-2型)\r\n\r\n"
                     "プリンタを新しく追加します。よろしいですか？",
                     MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
    ui_.ExpectMessage("プリンタを新しく追加しました。");
    User(add).Click(add.OKButton);
  });
  User(dlg).Click(dlg.Cmd_CopyPrinterDriver);
  ui_.Verify();
  // Back in the dialog the list has been filled again, two printers and the new one, and the new
  // one is selected.
  EXPECT_EQ(dlg.Cmb_Printer.ListCount(), 3);
  EXPECT_EQ(dlg.Cmb_Printer.Text(), "P1(ターンアラウンド1-2型)");
  EXPECT_EQ(dlg.Cmb_Kyuushi.ListCount(), 3);  // the copy's bins
}

}  // namespace
