// Event orders of the form model: the shared table of key and click sequences,
// and the cases that involve modal forms, message boxes, focus refusals and
// the form's lifecycle.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/forms/forms.hpp"
#include "testing/ui/event_cases.hpp"
#include "testing/ui/event_log_form.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

using namespace forms;
using testui::EventLog;
using testui::EventLogForm;

// Members are built in this order and destroyed in reverse: ui and log must come before form,
// which is constructed from them, and form before user. A test starts with the form shown, Text1
// focused and the log empty.
struct ShownForm {
  testui::ScriptedUi ui;
  EventLog log;
  EventLogForm form{ui, log};
  User user{form};
  ShownForm() {
    form.Show();
    // Drops the load, activation and first focus entries, so expected lists begin with the test's
    // own first action.
    log.clear();
  }
};

class EventOrder : public ::testing::TestWithParam<testui::EventCase> {};

// Runs one table row against a fresh form. Setup may raise events of its own, so the log is
// cleared again after it and only what the act step causes is compared. Setup and check are
// optional; check looks at the form's state after the events have matched or failed.
TEST_P(EventOrder, MatchesTable) {
  const testui::EventCase& c = GetParam();
  ShownForm s;
  if (c.setup) c.setup(s.form);
  s.log.clear();
  testui::ModelActor actor(s.form);
  c.act(s.form, actor);
  EXPECT_EQ(s.log, c.expected) << c.name;
  if (c.check) c.check(s.form);
}

INSTANTIATE_TEST_SUITE_P(Table, EventOrder, ::testing::ValuesIn(testui::KeyAndClickCases()),
                         [](const ::testing::TestParamInfo<testui::EventCase>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // index is used here and the readable case name goes into the failure
                           // message instead.
                           return "Case" + std::to_string(info.index);
                         });

TEST(FormLifecycle, LoadShowActivateThenFirstControlGetsFocus) {
  testui::ScriptedUi ui;
  EventLog log;
  EventLogForm form(ui, log);
  form.Text1.SetText("設計時");  // before Load: no events
  EXPECT_TRUE(log.empty());
  form.Show();
  EXPECT_EQ(log, (EventLog{"Form_Load", "Form_Activate", "Text1_GotFocus"}));
  EXPECT_EQ(form.ActiveControl(), &form.Text1);
  EXPECT_EQ(form.StatusBar1.SimpleText(), "取引先を入力します。");
}

// The number logged with QueryUnload tells who asked: 0 for the close box, 1 for a call to Unload.
// A cancelled close ends after QueryUnload, with the form still loaded; otherwise Unload follows
// and the form is neither loaded nor visible.
TEST(FormLifecycle, CloseBoxRaisesQueryUnloadAndUnloadUnlessCancelled) {
  ShownForm s;
  s.form.cancelClose = true;
  s.user.Close();
  EXPECT_EQ(s.log, (EventLog{"Form_QueryUnload 0"}));
  EXPECT_TRUE(s.form.IsLoaded());

  s.log.clear();
  s.form.cancelClose = false;
  s.user.Close();
  EXPECT_EQ(s.log, (EventLog{"Form_QueryUnload 0", "Form_Unload"}));
  EXPECT_FALSE(s.form.IsLoaded());
  EXPECT_FALSE(s.form.IsVisible());

  // Unload from code says so in QueryUnload.
  s.log.clear();
  // The form was unloaded above, so it has to be shown again before code can unload it; the events
  // of that showing are cleared.
  s.form.Show();
  s.log.clear();
  EXPECT_TRUE(s.form.Unload());
  EXPECT_EQ(s.log, (EventLog{"Form_QueryUnload 1", "Form_Unload"}));
}

TEST(FormLifecycle, UnloadInLoadLeavesTheFormUnshown) {
  testui::ScriptedUi ui;
  EventLog log;
  EventLogForm form(ui, log);
  // The hook runs inside Show, while the form is still loading. Show must then stop: no
  // activation, no first focus, and no active form left behind.
  form.hooks["Form_Load"] = [&form] { form.Unload(); };
  form.Show();
  EXPECT_EQ(log, (EventLog{"Form_Load", "Form_QueryUnload 1", "Form_Unload"}));
  EXPECT_FALSE(form.IsVisible());
  EXPECT_EQ(ui.ActiveForm(), nullptr);
}

TEST(ModalForms, DialogFromKeyDownRaisesNoFocusEventsOnTheOpener) {
  ShownForm s;
  // The dialog is a local of this hook, so the modal Show may return only once the dialog has
  // closed. The entry pushed afterwards proves that the handler resumes there with Text1 still the
  // active control.
  s.form.keyHooks["Text1_KeyDown"] = [&s](int16_t& k) {
    if (k != vbKeyF3) return;
    testui::LogDialog dialog(s.ui, s.log);
    dialog.Show(vbModal);
    s.log.push_back("back in Text1_KeyDown, focus " + s.form.ActiveControl()->Name());
  };
  // The script has to be registered before the key press, because it plays the user's part while
  // Show(vbModal) is running and nothing after that press could reach the dialog.
  s.ui.ExpectModal<testui::LogDialog>("SFrm_LogDialog", [&s](testui::LogDialog& d) {
    EXPECT_EQ(s.ui.ActiveForm(), &d);
    EXPECT_EQ(d.Owner(), &s.form);
    User(d).Type("ok");
    User(d).Press(vbKeyEscape);
  });
  s.user.Press(vbKeyF3);
  // Neither Text1_LostFocus nor Text1_GotFocus appears around the dialog's entries; the opener
  // only gets Form_Activate when the dialog is gone.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 114", "Text1_KeyDown 114", "Dialog_Load", "Dialog_Activate",
                             "DlgText_GotFocus", "Dialog_Unload", "Form_Activate", "back in Text1_KeyDown, focus Text1"}));
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text1);
  EXPECT_EQ(s.ui.ActiveForm(), &s.form);
}

// The KeyPress belongs to the control that received the KeyDown. Although the handler moves the
// focus to Text2 and runs a whole dialog, code 13 still goes to the form and then to Text1, after
// both have finished.
TEST(ModalForms, EnterOpeningADialogStillDeliversKeyPressToTheBox) {
  ShownForm s;
  s.form.keyHooks["Text1_KeyDown"] = [&s](int16_t& k) {
    if (k != vbKeyReturn) return;
    s.form.Text2.SetFocus();
    testui::LogDialog dialog(s.ui, s.log);
    dialog.Show(vbModal);
  };
  s.ui.ExpectModal("SFrm_LogDialog", [](Form& d) { User(d).Press(vbKeyEscape); });
  s.user.Press(vbKeyReturn);
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 13", "Text1_KeyDown 13", "Text1_LostFocus", "Text2_GotFocus",
                             "Dialog_Load", "Dialog_Activate", "DlgText_GotFocus", "Dialog_Unload", "Form_Activate",
                             "Form_KeyPress 13", "Text1_KeyPress 13"}));
}

TEST(ModalForms, MessageBoxRaisesNoFocusEventsAndReturnsTheAnswer) {
  ShownForm s;
  MsgResult answer = MsgResult::None;
  s.form.hooks["Command1_Click"] = [&] {
    Services& ui = s.form.Ui();
    answer = ui.MsgBox("削除します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
    s.log.push_back("answer " + std::string(ToString(answer)));
  };
  // The scripted reply is Yes while the call passes No as its last argument, so "answer Yes" can
  // only come from the script.
  s.ui.ExpectMsgBox("削除します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  // 'O' - 'A' is 14, which gives key code 79 in the log. The access key clicks Command1 without a
  // KeyPress and without taking the focus from Text1.
  s.user.Press(vbKeyA + ('O' - 'A'), vbAltMask);
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 79 shift 4", "Text1_KeyDown 79", "Command1_Click", "answer Yes"}));
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text1);
}

// Each refusal is tested for a single reason: Text2 is enabled again before it is hidden, and
// Text3 is refused because of its frame alone. A refused SetFocus returns false, raises no event
// and leaves the focus where it was.
TEST(Focus, SetFocusOnUnreachableControlsDoesNothingAndSaysSo) {
  ShownForm s;
  s.form.Text2.SetEnabled(false);
  EXPECT_FALSE(s.form.Text2.SetFocus());
  s.form.Text2.SetEnabled(true);
  s.form.Text2.SetVisible(false);
  EXPECT_FALSE(s.form.Text2.SetFocus());
  s.form.Frame1.SetEnabled(false);
  EXPECT_FALSE(s.form.Text3.SetFocus());
  EXPECT_FALSE(s.form.Label1.SetFocus());  // labels take no focus
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text1);

  // Tab passes over them; a disabled frame's boxes are skipped too.
  s.user.Tab();
  // Text2 is still hidden and Frame1 still disabled here, so Tab from Text1 goes past Text2 and
  // Text3 to List1.
  EXPECT_EQ(s.form.ActiveControl(), &s.form.List1);
}

TEST(Focus, DisabledFrameStillLetsTheFormSeeKeys) {
  ShownForm s;
  s.form.Text3.SetFocus();
  s.log.clear();
  s.form.Frame1.SetEnabled(false);
  s.user.Press(vbKeyF7);
  s.user.Type("x");
  // F7 is 118. Typing "x" sends key 88 and then character 120 (88 + 32). The form sees all three
  // events, while Text3 gets none of them and its text stays empty.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 118", "Form_KeyDown 88", "Form_KeyPress 120"}));
  EXPECT_EQ(s.form.Text3.Text(), "");
}

// The active control has already changed to Text2 when LostFocus runs, but Text2's GotFocus waits
// until that handler has returned. Both events are over before SetFocus returns, so code after it
// can rely on them.
TEST(Focus, LostFocusRunsToItsEndBeforeGotFocus) {
  ShownForm s;
  s.form.hooks["Text1_LostFocus"] = [&s] {
    s.log.push_back("active during LostFocus: " + s.form.ActiveControl()->Name());
    s.form.Text1.SetBackColor(0x80000005);
  };
  EXPECT_TRUE(s.form.Text2.SetFocus());
  s.log.push_back("SetFocus returned");
  EXPECT_EQ(s.log, (EventLog{"Text1_LostFocus", "active during LostFocus: Text2", "Text2_GotFocus", "SetFocus returned"}));
}

// A SetFocus inside LostFocus replaces the pending target: Text2 never gets a GotFocus, and Text3
// gets exactly one.
TEST(Focus, LostFocusHandlerCanRedirectTheMove) {
  ShownForm s;
  s.form.hooks["Text1_LostFocus"] = [&s] { s.form.Text3.SetFocus(); };
  s.form.Text2.SetFocus();
  EXPECT_EQ(s.log, (EventLog{"Text1_LostFocus", "Text3_GotFocus"}));
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text3);
}

// A form whose write command (F7 through the form's keys, the menu item, a
// click on Command1) starts with LeaveInPlace; Text1 and Text2 have a leave
// step in place, Text2's refusing while `refuse` is set.
struct WritingForm : ShownForm {
  // Read by Text2's leave step each time it runs, so a test can set it after construction.
  bool refuse = false;
  WritingForm() {
    // The lambda is copied into the three hooks, and each copy works on this same object through
    // its captured pointer. The command goes ahead only if LeaveInPlace returns true.
    auto write = [this] { log.push_back(form.LeaveInPlace() ? "write" : "write stopped"); };
    form.keyHooks["Form_KeyDown"] = [write](int16_t& k) {
      if (k == vbKeyF7) write();
    };
    form.hooks["MENU_WRITE_Click"] = write;
    form.hooks["Command1_Click"] = write;
    // Logging the text shows that the step ran with the box's current content; cancel is left
    // alone, so Text1 lets the command continue.
    form.Text1.OnLeaveInPlace = [this](bool&) { log.push_back("Text1_LeaveInPlace " + form.Text1.Text()); };
    form.Text2.OnLeaveInPlace = [this](bool& cancel) {
      log.push_back("Text2_LeaveInPlace");
      if (!refuse) return;
      // As a refusing leave step does: the box keeps (takes) the focus.
      form.Text2.SetFocus();
      cancel = true;
    };
  }
};

TEST(LeaveInPlace, ACommandStartedInsideABoxRunsItsLeaveStepOnceAndTheFocusStays) {
  struct Case {
    const char* name;
    std::function<void(WritingForm&)> act;
    EventLog expected;
    const char* focus;  // the control with the focus afterwards
  };
  // The form's key hook runs before the control's KeyDown, so with F7 the leave step and "write"
  // stand between Form_KeyDown 118 and Text1_KeyDown 118. A stopped write does not swallow the key
  // either: the box still gets its KeyDown.
  const std::vector<Case> cases = {
      {"the form's key", [](WritingForm& w) { w.user.Press(vbKeyF7); },
       {"Form_KeyDown 118", "Text1_LeaveInPlace x", "write", "Text1_KeyDown 118"},
       "Text1"},
      // A shortcut is the menu's alone: the form sees no key, the step runs once.
      {"the menu's shortcut", [](WritingForm& w) { w.user.Press('W', vbCtrlMask); },
       {"MENU_WRITE_Click", "Text1_LeaveInPlace x", "write"},
       "Text1"},
      {"the menu", [](WritingForm& w) { w.user.Menu(w.form.MENU_WRITE); },
       {"MENU_WRITE_Click", "Text1_LeaveInPlace x", "write"},
       "Text1"},
      // An access key clicks the button without moving the focus.
      {"the button's access key", [](WritingForm& w) { w.user.Press('O', vbAltMask); },
       {"Form_KeyDown 79 shift 4", "Text1_KeyDown 79", "Command1_Click", "Text1_LeaveInPlace x", "write"},
       "Text1"},
      // A click has left the box: the button has the focus and no leave step.
      {"a click on the button", [](WritingForm& w) { w.user.Click(w.form.Command1); },
       {"Text1_LostFocus", "Command1_GotFocus", "Command1_Click", "write"},
       "Command1"},
      // A box without a leave step in place.
      {"a box without the step",
       [](WritingForm& w) {
         w.form.Text3.SetFocus();
         w.log.clear();
         w.user.Press(vbKeyF7);
       },
       {"Form_KeyDown 118", "write", "Text3_KeyDown 118"},
       "Text3"},
      {"a refusing box",
       [](WritingForm& w) {
         w.form.Text2.SetFocus();
         // Clears the entries of the focus move from Text1 to Text2, leaving only those of the F7
         // press.
         w.log.clear();
         w.refuse = true;
         w.user.Press(vbKeyF7);
       },
       {"Form_KeyDown 118", "Text2_LeaveInPlace", "write stopped", "Text2_KeyDown 118"},
       "Text2"},
      // Run from a LostFocus handler the box is being left already.
      {"during a focus move",
       [](WritingForm& w) {
         // LeaveInPlace returns true here without running Text1's step, so the command proceeds
         // and the move to Text2 completes.
         w.form.hooks["Text1_LostFocus"] = [&w] { w.log.push_back(w.form.LeaveInPlace() ? "write" : "stopped"); };
         w.user.Tab();
       },
       {"Text1_LostFocus", "write", "Text2_GotFocus"},
       "Text2"},
  };
  for (const Case& c : cases) {
    // A new form for each case keeps hooks, focus and the refuse flag from carrying over.
    WritingForm w;
    w.form.Text1.SetText("x");
    w.log.clear();
    c.act(w);
    EXPECT_EQ(w.log, c.expected) << c.name;
    // The next line dereferences the pointer, so a null one must end the test here.
    ASSERT_NE(w.form.ActiveControl(), nullptr) << c.name;
    EXPECT_EQ(w.form.ActiveControl()->Name(), c.focus) << c.name;
  }
}

// A label takes no focus, so this form has no active control even when shown. LeaveInPlace then
// returns true, letting commands run, and does not raise the label's handler.
TEST(LeaveInPlace, NothingToDoWithoutAFocusedControl) {
  testui::ScriptedUi ui;
  Form form(ui, "F");
  Label label;
  form.Add(label, "Label1");
  bool raised = false;
  label.OnLeaveInPlace = [&raised](bool&) { raised = true; };
  EXPECT_TRUE(form.LeaveInPlace());  // not loaded
  form.Show();
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_TRUE(form.LeaveInPlace());
  EXPECT_FALSE(raised);
}

TEST(Values, SettingTextRaisesChangeOnceAndPutsTheCaretAtTheStart) {
  ShownForm s;
  s.form.Text1.SetText("abc");
  // Moves the caret off the start, so the 0 expected below shows that SetText put it back.
  s.form.Text1.SetSelStart(3);
  s.form.Text1.SetText("abcd");
  EXPECT_EQ(s.form.Text1.SelStart(), 0);
  s.form.Text1.SetText("abcd");  // the same text again
  EXPECT_EQ(s.log, (EventLog{"Text1_Change abc", "Text1_Change abcd"}));
}

// The controls differ on repeated values: setting the same list index raises Click again, while a
// check box or option button raises it only on a change.
TEST(Values, ListIndexCheckAndOptionValuesRaiseClick) {
  testui::ScriptedUi ui;
  Form form(ui, "F");
  ListBox list;
  ComboBox combo;
  CheckBox check;
  OptionButton opt1;
  OptionButton opt2;
  form.Add(list, "List1");
  form.Add(combo, "Combo1");
  form.Add(check, "Check1");
  form.Add(opt1, "Option1");
  form.Add(opt2, "Option2");
  EventLog log;
  list.OnClick = [&] { log.push_back("List1 " + std::to_string(list.ListIndex())); };
  combo.OnClick = [&] { log.push_back("Combo1 " + combo.Text()); };
  check.OnClick = [&] { log.push_back("Check1 " + std::to_string(check.Value())); };
  opt1.OnClick = [&] { log.push_back("Option1"); };
  opt2.OnClick = [&] { log.push_back("Option2"); };
  list.AddItem("a");
  list.AddItem("b");
  combo.AddItem("得意先№");
  combo.AddItem("社名");
  combo.SetItemData(1, 42);
  opt1.SetValue(true);  // not loaded yet: no event
  form.Load();
  list.SetListIndex(1);
  list.SetListIndex(1);  // set again: Click again
  combo.SetListIndex(1);
  check.SetValue(vbChecked);
  check.SetValue(vbChecked);  // unchanged: no Click
  // Selecting Option2 clears Option1, and the button that loses its value raises no Click.
  opt2.SetValue(true);
  EXPECT_FALSE(opt1.Value());
  opt2.SetValue(true);
  EXPECT_EQ(log, (EventLog{"List1 1", "List1 1", "Combo1 社名", "Check1 1", "Option2"}));
  EXPECT_EQ(combo.ItemData(combo.ListIndex()), 42);
  // The list holds two items, so index 2 is the first one past the end.
  EXPECT_THROW(list.SetListIndex(2), std::out_of_range);
}

}  // namespace
