// Tavrel printing for real: the newcomer's road on a fresh installation
// (the print settings of a slip type through the dialog, 用紙の自動検索,
// 登録, then F4) through the system spooler, PDF出力 and the Qt device, into
// PDF files read back; a slip form stored by an earlier version; and the
// prints that fail, with their messages and no printed mark.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/slipentry/main/main_form.hpp"
#include "common/data/record_access.hpp"
#include "common/records/kanri2_map.hpp"
#include "platform/forms/user.hpp"
#include "platform/profile/profile.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/pdf/pdf_printing.hpp"
#include "testing/pdf/pdf_reader.hpp"
#include "testing/pdf/slip_pages.hpp"
#include "platform/printer/system_printing.hpp"
#include "testing/printer/private_cups.hpp"
#include "testing/printer/slip_paper_dialog.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace tavrel {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;

using testpdf::PrintMark;

// A PDF file that holds one slip of `type`.
void ExpectSlipFile(const std::string& file, int type) { testpdf::ExpectSlipFile(file, type, {"20240115"}); }

class TavrelPrinting : public ::testing::Test {
 protected:
  TavrelPrinting() : printing(ledgers.Folder().Root().string()) {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Tavrel");
    slips[0] = testpdf::AddSlip(ledgers, 0, "1", "20240115");
    slips[1] = testpdf::AddSlip(ledgers, 1, "2", "20240115");
  }
  ~TavrelPrinting() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  Sfrm_Main& Open() {
    form = std::make_unique<Sfrm_Main>(ui);
    form->Show();
    user = std::make_unique<forms::User>(*form);
    return *form;
  }
  // The print settings of `type` chosen through the tools menu's dialog.
  void ChooseSlipPaper(int type) { fixture::ChooseSlipPaper(ui, *user, form->MENU_PrintInfo[type], "PDF出力"); }
  // Recalls own slip number `ownNo` and prints it with F4; `failure` is the
  // message expected after it ("" for none).
  void Print(int type, const std::string& ownNo, const std::string& failure = {}) {
    user->Focus(form->Text1);
    user->Type(ownNo);
    user->Tab();
    ui.ExpectMsgBox(std::string("伝票種類： ") + (type == 0 ? "1型" : "2型") +
                        "\r\n\r\n伝票を印刷します。\r\nよろしいですか?",
                    MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::Yes);
    if (!failure.empty()) ui.ExpectMessage(failure, MsgKind::Critical);
    user->Press(forms::vbKeyF4);
    ui.Verify();
  }

  fixture::Ledgers ledgers;
  fixture::PdfPrinting printing;
  testui::ScriptedUi ui;
  std::unique_ptr<Sfrm_Main> form;
  std::unique_ptr<forms::User> user;
  int32_t slips[2] = {0, 0};
};

TEST_F(TavrelPrinting, AFreshInstallationPrintsBothSlipTypesOnTheSlipForm) {
  Open();
  ChooseSlipPaper(0);
  ChooseSlipPaper(1);
  // One form was made, numbered past the device's code of an extent.
  std::string form;
  ASSERT_TRUE(profile::GetString(printing.IniPath(), "Forms", "ターンアラウンド1-2型", form));
  EXPECT_EQ(form, "257,279400,127000,0,0,279400,127000");
  for (int type = 0; type < 2; ++type) {
    Typ_KanriRaw paper{};
    ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[type], paper, true));
    EXPECT_EQ(paper.RawLong[kPaperSize], 257);
    EXPECT_EQ(paper.RawLong2[kPaperUseSize], 1);
  }

  Print(0, "1");
  EXPECT_EQ(this->form->StatusBar1.SimpleText(), "PDFファイルを保存しました：" + printing.Written().at(0));
  Print(1, "2");
  ASSERT_EQ(printing.Written().size(), 2u);
  EXPECT_EQ(this->form->StatusBar1.SimpleText(), "PDFファイルを保存しました：" + printing.Written()[1])
      << "the status bar names the file just written";
  ExpectSlipFile(printing.Written()[0], 0);
  ExpectSlipFile(printing.Written()[1], 1);
  EXPECT_EQ(printing.FolderEntries().size(), 2u) << "the PDF files alone, under their final names";
  EXPECT_EQ(PrintMark(slips[0]), 1);
  EXPECT_EQ(PrintMark(slips[1]), 1);
}

// A slip typed with one line corrected and one not: the printed page holds
// 合計数量 4.5 and 合計訂正数量 4, both lines counted, in their tenths cells.
TEST_F(TavrelPrinting, TheCorrectedTotalQuantityPrintsEveryLine) {
  Open();
  ChooseSlipPaper(0);
  const auto type = [this](int box, const std::string& text) {
    user->Focus(form->MText01[box]);
    user->Type(text);
  };
  type(1, "品1");
  type(11, "3");
  type(10, "2.5");
  type(21, "品2");
  type(31, "1.5");
  ASSERT_EQ(form->RText02[22].Text(), "4");
  ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                  MsgResult::Yes);
  ui.ExpectMessage("登録しました。\r\n自社伝票№：1", MsgKind::Information);  // the fixture's slips took no number
  user->Press(forms::vbKeyF7);
  ui.Verify();
  // The saved slip on screen prints as stored.
  ui.ExpectMsgBox("伝票種類： 1型\r\n\r\n伝票を印刷します。\r\nよろしいですか?", MsgKind::Question, MsgButtons::YesNo,
                  MsgResult::Yes, MsgResult::Yes);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  ASSERT_EQ(printing.Written().size(), 1u);
  const testpdf::Document pdf = testpdf::Read(printing.Written()[0]);
  ASSERT_TRUE(pdf.read);
  ASSERT_EQ(pdf.pages.size(), 1u);
  constexpr double kTopMm = 2;  // the type 1 margin of a fresh installation
  const struct {
    const char* text;
    int column;
  } fields[] = {{"45", 62}, {"4", 71}};  // 合計数量 in 6 cells, 合計訂正数量 in 7, the tenths cell empty for 4
  for (const auto& f : fields) {
    const testpdf::Point at = testpdf::GridCell(f.column, 23, 0, kTopMm);
    EXPECT_TRUE(testpdf::TextAt(pdf.pages[0], f.text, at.x, at.y, testpdf::kPointsPerInch / 10)) << f.text;
  }
  const testpdf::Point tenths = testpdf::GridCell(72, 23, 0, kTopMm);
  for (const char* digit : {"0", "5"}) {
    EXPECT_FALSE(testpdf::TextAt(pdf.pages[0], digit, tenths.x, tenths.y, testpdf::kPointsPerInch / 10)) << digit;
  }
}

// PDF出力 chosen but no paper yet: the file is the slip form's size, with
// every field in place, and the stored settings stay as they are.
TEST_F(TavrelPrinting, PdfOutputWithoutAChosenPaperPrintsOnTheSlipForm) {
  Open();
  for (int type = 0; type < 2; ++type) {
    Typ_Text256 name{};
    name.TextData.Set("PDF出力");
    ASSERT_TRUE(Fnc_WriteText256(Kanri2RecPrinterName[type], name, true));
  }
  Typ_KanriRaw before[2]{};
  for (int type = 0; type < 2; ++type) {
    ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[type], before[type], true));
    ASSERT_NE(before[type].RawLong2[kPaperUseSize], 1) << "no paper chosen";
  }

  Print(0, "1");
  Print(1, "2");
  ASSERT_EQ(printing.Written().size(), 2u);
  ExpectSlipFile(printing.Written()[0], 0);
  ExpectSlipFile(printing.Written()[1], 1);
  EXPECT_EQ(PrintMark(slips[0]), 1);
  EXPECT_EQ(PrintMark(slips[1]), 1);
  for (int type = 0; type < 2; ++type) {
    Typ_KanriRaw after{};
    ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[type], after, true));
    EXPECT_EQ(0, std::memcmp(&after, &before[type], sizeof after));
  }
  std::string form;
  EXPECT_FALSE(profile::GetString(printing.IniPath(), "Forms", "ターンアラウンド1-2型", form)) << "no form added";
}

// Settings an earlier version stored: the slip form under number 256 in
// Spooler.INI and in the paper record. They print as they are, and nothing
// of them is rewritten.
TEST_F(TavrelPrinting, ASlipFormStoredUnder256ByAnEarlierVersionStillPrints) {
  ASSERT_TRUE(profile::WriteString(printing.IniPath(), "Forms", "ターンアラウンド1-2型",
                                   "256,279400,127000,0,0,279400,127000"));
  Open();  // writes the defaults of a fresh file
  Typ_Text256 name{};
  name.TextData.Set("PDF出力");
  ASSERT_TRUE(Fnc_WriteText256(Kanri2RecPrinterName[0], name, true));
  Typ_KanriRaw paper{};
  paper.RawLong[kPaperSize] = 256;
  paper.RawLong2[kPaperUseSize] = 1;
  paper.RawByte[7] = 0x5A;  // a reserved byte the earlier version left
  ASSERT_TRUE(Fnc_WriteKanriRaw(Kanri2RecPaper[0], paper, true));

  Print(0, "1");
  ASSERT_EQ(printing.Written().size(), 1u);
  ExpectSlipFile(printing.Written()[0], 0);
  EXPECT_EQ(PrintMark(slips[0]), 1);
  Typ_KanriRaw after{};
  ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[0], after, true));
  EXPECT_EQ(0, std::memcmp(&after, &paper, sizeof paper));
  std::string form;
  ASSERT_TRUE(profile::GetString(printing.IniPath(), "Forms", "ターンアラウンド1-2型", form));
  EXPECT_EQ(form, "256,279400,127000,0,0,279400,127000");
}

// A print that did not reach the print system: the message names the
// folder, no file is left and the slip stays unmarked; once the folder
// serves, the same slip prints.
TEST_F(TavrelPrinting, APrintThatWroteNoFileLeavesTheSlipUnmarked) {
  Open();
  ChooseSlipPaper(0);
  const fs::path plain = ledgers.Folder().Root() / "plain";
  std::ofstream(plain) << "x";
  const std::string blocked = (plain / "pdf").string();
  printing.SetFolder(blocked);
  Print(0, "1", "伝票を印刷できませんでした。\r\nPDFの保存先フォルダを作成できません。\r\n" + blocked);
  EXPECT_EQ(PrintMark(slips[0]), 0);

  printing.SetFolder((ledgers.Folder().Root() / "pdf" / "out").string());
  {
    fixture::FaultyCopies faults;
    faults.FailRename(1);  // the file cannot take its final name
    Print(0, "1", "伝票を印刷できませんでした。\r\nPDFファイルを保存先フォルダに保存できません。\r\n" + printing.Folder());
    EXPECT_TRUE(faults.Fired());
  }
  EXPECT_EQ(PrintMark(slips[0]), 0);
  EXPECT_TRUE(printing.FolderEntries().empty()) << "neither the file nor its part is left";
  EXPECT_TRUE(printing.Written().empty());

  Print(0, "1");
  ASSERT_EQ(printing.Written().size(), 1u);
  ExpectSlipFile(printing.Written()[0], 0);
  EXPECT_EQ(PrintMark(slips[0]), 1);
}

// The print settings list the input slots of a CUPS queue, each with its
// name and a number that stays the same on the next start.
TEST_F(TavrelPrinting, ThePrintSettingsListTheBinsOfACupsQueue) {
  fixture::PrivateCups cups({{"SlipTest", fixture::ThreeSlotPpd()}});
  if (!cups.Started()) GTEST_SKIP() << "no CUPS scheduler of the test's own: " << cups.Why();
  Open();
  const auto bins = [](const SFrm_Option_Print& d) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (int i = 0; i < d.Cmb_Kyuushi.ListCount(); ++i) out.emplace_back(d.Cmb_Kyuushi.List(i), d.Cmb_Kyuushi.ItemData(i));
    return out;
  };
  const std::vector<std::pair<std::string, int32_t>> expected = {{"上段トレイ", 1}, {"手差し", 4}, {"第3トレイ", 256}};
  ui.ExpectModal<SFrm_Option_Print>("SFrm_Option_Print", [&](SFrm_Option_Print& d) {
    EXPECT_EQ(d.Cmb_Printer.ListCount(), 2);
    EXPECT_EQ(d.Cmb_Printer.Text(), "SlipTest") << "the queue is the print system's default";
    EXPECT_EQ(bins(d), expected);
    forms::User user(d);
    user.Click(d.Chk_Kyuushi);
    user.ClickItem(d.Cmb_Kyuushi, 2);
    user.Press(forms::vbKeyF7);
    EXPECT_FALSE(d.IsLoaded());
  });
  user->Menu(form->MENU_PrintInfo[0]);
  ui.Verify();
  Typ_KanriRaw paper{};
  ASSERT_TRUE(Fnc_ReadKanriRaw(Kanri2RecPaper[0], paper, true));
  EXPECT_EQ(paper.RawLong[kPaperBin], 256);
  EXPECT_EQ(paper.RawLong2[kPaperUseBin], 1);

  // The next start finds the stored bin under its number.
  const auto restarted = printer::InstallSystemPrinting(ledgers.Folder().Root().string());
  ui.ExpectModal<SFrm_Option_Print>("SFrm_Option_Print", [&](SFrm_Option_Print& d) {
    EXPECT_EQ(bins(d), expected);
    EXPECT_EQ(d.Cmb_Kyuushi.Text(), "第3トレイ");
    d.Unload();
  });
  user->Menu(form->MENU_PrintInfo[0]);
  ui.Verify();
}

}  // namespace

}  // namespace tavrel
