// "専用プリンタードライバーの作成" on its own, against the fake spooler.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "slipprint/add_printer.hpp"
#include "slipprint/printer_setting.hpp"
#include "testing/printer/fake_spooler.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// Every test starts with the dialog open on a fake spooler that holds one printer. dialog_ is
// declared last and so destroyed first, while the ui_ and spooler_ it works with still exist.
class AddPrinterTest : public ::testing::Test {
 protected:
  AddPrinterTest() : scope_(spooler_) {
    spooler_.AddPrinter("Printer A (x)");
    // The globals are filled before Show, because the load handler copies them into the text
    // boxes.
    AddPrinterSource = "Printer A (x)";
    AddPrinterName = Fnc_MakePrinterCopyName(AddPrinterSource, kPrinterCopySuffix);
    AddPrinterDone = true;  // loading resets it
    dialog_.emplace(ui_);
    dialog_->Show();
  }
  std::string Question(const std::string& name) const {
    return "基のプリンタ：\r\n　Printer A (x)\r\n新しく追加するプリンタ：\r\n　" + name +
           "\r\n\r\nプリンタを新しく追加します。よろしいですか？";
  }

  testprinter::FakeSpooler spooler_;
  printer::ScopedSpooler scope_;
  testui::ScriptedUi ui_;
  std::optional<SFrm_AddPrinter> dialog_;
};

TEST_F(AddPrinterTest, ProposesTheCopysNameAndRefusesABlankOne) {
  EXPECT_FALSE(AddPrinterDone);
  EXPECT_EQ(dialog_->Caption(), "専用プリンタードライバーの作成");
  EXPECT_EQ(dialog_->Txt_Source.Text(), "Printer A (x)");
  EXPECT_FALSE(dialog_->Txt_Source.Enabled());
  EXPECT_EQ(dialog_->Txt_CreatePrinter.Text(), "Printer A (ターンアラウンド1-2型)");
  User user(*dialog_);
  user.Focus(dialog_->Txt_CreatePrinter);
  // Spaces alone trim to an empty name, so the message comes without the Yes/No question and the
  // form stays loaded.
  dialog_->Txt_CreatePrinter.SetText("   ");
  ui_.ExpectMessage("追加するプリンタ名が入力されていません。");
  user.Click(dialog_->OKButton);
  ui_.Verify();
  EXPECT_TRUE(dialog_->IsLoaded());
}

TEST_F(AddPrinterTest, ARefusedCopyKeepsTheDialogOpen) {
  const std::string name = "Printer A (ターンアラウンド1-2型)";
  // A No ends the click before Fnc_AddPrinterCopy is reached, which is why two clicks give a count
  // of 1 below.
  ui_.ExpectMsgBox(Question(name), MsgKind::Plain, MsgButtons::YesNo, MsgResult::No);
  User(*dialog_).Click(dialog_->OKButton);
  ui_.ExpectMsgBox(Question(name), MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMessage("新しいプリンタを追加できません。");  // the print system creates no printers
  User(*dialog_).Click(dialog_->OKButton);
  ui_.Verify();
  EXPECT_TRUE(dialog_->IsLoaded());
  EXPECT_FALSE(AddPrinterDone);
  EXPECT_EQ(spooler_.CountOf("AddPrinterCopy"), 1);

  // A name in use, in another letter case.
  dialog_->Txt_CreatePrinter.SetText("printer a (X)");
  // The question still comes first: the clash is found inside Fnc_AddPrinterCopy, whose own
  // message then replaces the general one.
  ui_.ExpectMsgBox(Question("printer a (X)"), MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMessage("既に同名のプリンターが存在します。");
  User(*dialog_).Click(dialog_->OKButton);
  ui_.Verify();

  User(*dialog_).Click(dialog_->CancelButton);
  EXPECT_FALSE(dialog_->IsLoaded());
  EXPECT_FALSE(AddPrinterDone);
}

TEST_F(AddPrinterTest, ACopyMadeClosesWithItsName) {
  // Lets the fake accept the copy, which it refuses in the test above.
  spooler_.copyAllowed = true;
  // The blanks are trimmed before the question is built, so the question, the copy and
  // AddPrinterName all carry the same name.
  dialog_->Txt_CreatePrinter.SetText("  Slip printer  ");
  ui_.ExpectMsgBox(Question("Slip printer"), MsgKind::Plain, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMessage("プリンタを新しく追加しました。");
  User(*dialog_).Click(dialog_->OKButton);
  ui_.Verify();
  EXPECT_FALSE(dialog_->IsLoaded());
  EXPECT_TRUE(AddPrinterDone);
  EXPECT_EQ(AddPrinterName, "Slip printer");
  EXPECT_EQ(spooler_.Copies(), std::vector<std::string>{"Printer A (x) -> Slip printer"});
}

}  // namespace
