// Dakrit printing for real on a fresh installation: the print settings of
// both slip types through the tools menu's dialog, then a batch of both
// types after their paper prompts, through the system spooler, PDF出力 and
// the Qt device, into PDF files read back. A pass whose document was not
// written leaves its slips unmarked; they print in the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "apps/batchprint/main_form.hpp"
#include "apps/batchprint/print_message.hpp"
#include "common/data/record_access.hpp"
#include "common/dates/dates.hpp"
#include "platform/forms/user.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/pdf/pdf_printing.hpp"
#include "testing/pdf/pdf_reader.hpp"
#include "testing/pdf/slip_pages.hpp"
#include "testing/printer/slip_paper_dialog.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace dakrit {

namespace {

namespace fs = std::filesystem;
using forms::MsgKind;

using testpdf::PrintMark;

const char* const kTypeNames[2] = {"ターンアラウンド1型", "ターンアラウンド2型"};

class DakritPrinting : public ::testing::Test {
 protected:
  DakritPrinting() : printing(ledgers.Folder().Root().string()) {
    std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
    ui.SetProgramFolder(ledgers.Folder().Root().string());
    ui.SetExeName("Dakrit");
  }
  ~DakritPrinting() override {
    if (form && form->IsLoaded()) form->Discard();
  }
  SFrm_Main& Open() {
    form = std::make_unique<SFrm_Main>(ui);
    form->Show();
    user = std::make_unique<forms::User>(*form);
    return *form;
  }
  // The print settings of `type` through the tools menu (1 and 4: the print
  // settings of type 1 and type 2).
  void ChooseSlipPaper(int type) {
    fixture::ChooseSlipPaper(ui, *user, form->Mnu_Tool_Sub[type == 0 ? 1 : 4], "PDF出力");
  }
  // The order-date range, both boxes typed over.
  void Range(const std::string& from, const std::string& to) {
    for (int i = 0; i < 2; ++i) {
      user->Focus(form->Txt_Range[i]);
      user->Press(forms::vbKeyBack);
      user->Type(i == 0 ? from : to);
    }
    user->Focus(form->Txt_Range[0]);
  }
  // The paper prompt of a pass, answered OK after `meanwhile`.
  void ExpectPrompt(int type, int count, std::function<void()> meanwhile = {}) {
    ui.ExpectModal<SFrm_PrintMessage>("SFrm_PrintMessage", [=](SFrm_PrintMessage& p) {
      EXPECT_EQ(p.Lbl_Type.Caption(), kTypeNames[type]);
      EXPECT_EQ(p.Lbl_Dscription.Caption(), "伝票が " + std::to_string(count) +
                                                " 件検索されました。\r\n\r\nプリンタ PDF出力 に" + kTypeNames[type] +
                                                "用紙をセットし、\r\n<OK>ボタンを押してください。");
      if (meanwhile) meanwhile();
      forms::User(p).Click(p.Cmd_OK);
    });
  }

  dates::ScopedToday today{{2025, 3, 14}};
  fixture::Ledgers ledgers;
  fixture::PdfPrinting printing;
  testui::ScriptedUi ui;
  std::unique_ptr<SFrm_Main> form;
  std::unique_ptr<forms::User> user;
};

TEST_F(DakritPrinting, ABatchOfBothTypesMarksOnlyTheSlipsOfWrittenDocuments) {
  const std::vector<int32_t> type1 = {testpdf::AddSlip(ledgers, 0, "1", "20250303"),
                                      testpdf::AddSlip(ledgers, 0, "3", "20250305")};
  const std::vector<int32_t> type2 = {testpdf::AddSlip(ledgers, 1, "2", "20250304"),
                                      testpdf::AddSlip(ledgers, 1, "4", "20250306")};
  Open();
  ChooseSlipPaper(0);
  ChooseSlipPaper(1);
  Range("2025/03/01", "2025/03/10");

  // The type 2 pass finds its PDF folder under a plain file.
  const fs::path plain = ledgers.Folder().Root() / "plain";
  std::ofstream(plain) << "x";
  const std::string blocked = (plain / "pdf").string();
  const std::string folder = printing.Folder();
  ExpectPrompt(0, 2);
  ExpectPrompt(1, 2, [&] {
    EXPECT_EQ(PrintMark(type1[0]), 1) << "the type 1 document was written";
    printing.SetFolder(blocked);
  });
  ui.ExpectMessage("印刷時に問題が発生しました。印刷状態を確認してください。\r\n印刷は中断されます。\r\n"
                   "PDFの保存先フォルダを作成できません。\r\n" + blocked,
                   MsgKind::Critical);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  ASSERT_EQ(printing.Written().size(), 1u);
  testpdf::ExpectSlipFile(printing.Written()[0], 0, {"20250303", "20250305"});
  for (int32_t recNo : type1) EXPECT_EQ(PrintMark(recNo), 1);
  for (int32_t recNo : type2) EXPECT_EQ(PrintMark(recNo), 0);

  // The next run of new slips finds the type 2 slips alone, and prints them.
  printing.SetFolder(folder);
  ExpectPrompt(1, 2);
  ui.ExpectMessage("印刷が終了しました。\r\nPDFファイルの保存先：" + folder, MsgKind::Information);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  ASSERT_EQ(printing.Written().size(), 2u);
  testpdf::ExpectSlipFile(printing.Written()[1], 1, {"20250304", "20250306"});
  for (int32_t recNo : type2) EXPECT_EQ(PrintMark(recNo), 1);
  EXPECT_EQ(printing.FolderEntries().size(), 2u);
}

// No printer set for type 2: the run says so before it asks for type 2
// paper, with the warning the pass would have given, and ends there; the
// type 1 pass before it printed and names its folder nowhere (the run
// failed, so no end message).
TEST_F(DakritPrinting, AMissingPrinterIsToldBeforeThePaperPrompt) {
  const int32_t slip1 = testpdf::AddSlip(ledgers, 0, "1", "20250303");
  const int32_t slip2 = testpdf::AddSlip(ledgers, 1, "2", "20250304");
  Open();
  ChooseSlipPaper(0);
  Range("2025/03/01", "2025/03/10");
  ExpectPrompt(0, 1);
  ui.ExpectMessage("印刷に使用するプリンタが選択されていません。\r\n印刷設定画面を開きプリンタを登録してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();  // no prompt for type 2, no end message
  ASSERT_EQ(printing.Written().size(), 1u);
  EXPECT_EQ(PrintMark(slip1), 1);
  EXPECT_EQ(PrintMark(slip2), 0);

  // Type 2 alone: the warning comes first, and no paper is asked for.
  user->Click(form->Opt_DenpyoType[2]);
  ui.ExpectMessage("印刷に使用するプリンタが選択されていません。\r\n印刷設定画面を開きプリンタを登録してください。",
                   MsgKind::Warning);
  user->Press(forms::vbKeyF4);
  ui.Verify();
  EXPECT_EQ(printing.Written().size(), 1u);
}

}  // namespace

}  // namespace dakrit
