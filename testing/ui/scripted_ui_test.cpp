// The scripted services fail a test on every message, form or dialog that
// differs from what the test expected, and on every expectation left unmet.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "testing/ui/event_log_form.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;

// Leaves out the title, which the declaration in forms::Services fills in.
forms::MsgResult Ask(forms::Services& ui, const char* text, MsgResult defaultButton = MsgResult::None) {
  return ui.MsgBox(text, MsgKind::Question, MsgButtons::YesNo, defaultButton);
}

TEST(ScriptedUi, AnswersExpectedMessagesInOrder) {
  testui::ScriptedUi ui;
  ui.ExpectMsgBox("登録します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
  ui.ExpectMessage("登録しました。", MsgKind::Information);
  EXPECT_EQ(Ask(ui, "登録します。\r\nよろしいですか？"), MsgResult::No);
  // Default arguments come from the static type, and the override in ScriptedUi declares none, so
  // the short call needs a reference to the base class.
  forms::Services& services = ui;
  EXPECT_EQ(services.MsgBox("登録しました。", MsgKind::Information), MsgResult::OK);
  EXPECT_EQ(ui.Messages().size(), 2u);
}

// EXPECT_NONFATAL_FAILURE wants exactly one failure containing the given text. Each ScriptedUi
// lives inside the statement, so its destructor's Verify is captured too; the last case depends on
// that, and the second shows that a differing box leaves nothing unmet.
TEST(ScriptedUi, FailsOnUnexpectedOrDifferentMessages) {
  EXPECT_NONFATAL_FAILURE(
      {
        testui::ScriptedUi ui;
        Ask(ui, "削除します。");
      },
      "unexpected message box \"削除します。\"");
  EXPECT_NONFATAL_FAILURE(
      {
        testui::ScriptedUi ui;
        ui.ExpectMsgBox("削除します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes,
                        MsgResult::No);
        Ask(ui, "削除します。\r\nよろしいですか？");  // default button not given
      },
      "message box differs");
  EXPECT_NONFATAL_FAILURE(
      {
        testui::ScriptedUi ui;
        ui.ExpectMessage("登録しました。");
      },
      "expected but never shown: message box \"登録しました。\"");
}

TEST(ScriptedUi, RunsModalScriptsAndClosesWhatTheyLeaveOpen) {
  testui::EventLog log;
  // The empty script leaves the dialog open, so RunModal reports it and discards it. The
  // EXPECT_FALSE inside would add a second failure, and so break the outer check, if the form were
  // still loaded.
  EXPECT_NONFATAL_FAILURE(
      {
        testui::ScriptedUi ui;
        ui.ExpectModal("SFrm_LogDialog", [](forms::Form&) {});
        testui::LogDialog dialog(ui, log);
        dialog.Show(forms::vbModal);
        EXPECT_FALSE(dialog.IsLoaded());
      },
      "left modal form SFrm_LogDialog open");
  // Only Take reports here; the dialog is closed without a second failure.
  EXPECT_NONFATAL_FAILURE(
      {
        testui::ScriptedUi ui;
        testui::LogDialog dialog(ui, log);
        dialog.Show(forms::vbModal);
      },
      "unexpected modal form SFrm_LogDialog");
}

}  // namespace
