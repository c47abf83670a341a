/*
 * Builds a form with one of each control the cases need, and a small dialog, whose handlers write
 * what happens to them into the caller's event log. Most of the form's handlers first log an entry
 * and then call the test's hook of the same name, if there is one, so a test can act in the middle
 * of an event or alter a key code. Events that a hook causes therefore follow the entry of the
 * event it ran in. The dialog logs without hooks, and given the same log as the form it shows the
 * order of events across both.
 */
#include "testing/ui/event_log_form.hpp"

namespace testui {

EventLogForm::EventLogForm(forms::Services& ui, EventLog& log) : Form(ui, "SFrm_EventLog"), log_(log) {
  SetCaption("イベント記録");
  SetClientSize(6600, 3600);
  // Lets the form see each key before the control with the focus, which is why Form_KeyDown stands
  // before Text1_KeyDown in the logs.
  SetKeyPreview(true);

  Add(Label1, "Label1").Move(120, 120, 1200, 255);
  Label1.SetCaption("取引先(&C):");
  Add(Text1, "Text1").Move(1440, 120, 2400, 315);
  Text1.SetToolTipText("取引先を入力します。");
  // Must be added right before Text2: its access key, Alt+B, moves the focus to the control that
  // follows the label.
  Add(Label2, "Label2").Move(120, 540, 1200, 255);
  Label2.SetCaption("備考(&B):");
  Add(Text2, "Text2").Move(1440, 540, 2400, 315);
  Text2.SetToolTipText("備考を入力します。");
  Add(List1, "List1").Move(120, 960, 3720, 1200);
  List1.SetFontName("ＭＳ ゴシック");
  List1.AddItem("りんご");
  List1.AddItem("みかん");
  List1.AddItem("ぶどう");
  Add(Frame1, "Frame1").Move(4080, 120, 2400, 1000);
  Frame1.SetCaption("枠");
  Add(Text3, "Text3", &Frame1).Move(120, 360, 2100, 315);
  Add(Command1, "Command1").Move(4080, 1320, 1200, 375);
  Command1.SetCaption("&OK");
  Command1.SetToolTipText("確定します。");
  Add(Command2, "Command2").Move(5340, 1320, 1200, 375);
  Command2.SetCaption("閉じる");
  // Fills the bottom of the form: 3255 + 345 is the client height of 3600.
  Add(StatusBar1, "StatusBar1").Move(0, 3255, 6600, 345);
  Add(VScroll1, "VScroll1").Move(6240, 1800, 255, 1350);
  // The scroll cases count on these numbers: a page goes from 1 to 4, and End goes to 10.
  VScroll1.SetMax(10);
  VScroll1.SetLargeChange(3);
  // Keeps the bar out of the Tab order; a click or SetFocus still gives it the focus.
  VScroll1.SetTabStop(false);

  AddMenu(mnuFile, "mnuFile");
  mnuFile.SetCaption("ファイル(&F)");
  AddMenu(MENU_WRITE, "MENU_WRITE", &mnuFile);
  MENU_WRITE.SetCaption("登録(&W)");
  MENU_WRITE.SetShortcut(forms::Ctrl('W'));

  OnLoad = [this] { Log("Form_Load"); Hook("Form_Load"); };
  OnActivate = [this] { Log("Form_Activate"); Hook("Form_Activate"); };
  OnKeyDown = [this](int16_t& code, int16_t shift) {
    // The shift state is added for the form only, and only when it is not 0: Ctrl+Z logs
    // "Form_KeyDown 90 shift 2", then "Text1_KeyDown 90".
    Log("Form_KeyDown " + std::to_string(code) + (shift != 0 ? " shift " + std::to_string(shift) : ""));
    KeyHook("Form_KeyDown", code);
  };
  OnKeyPress = [this](int16_t& code) {
    Log("Form_KeyPress " + std::to_string(code));
    KeyHook("Form_KeyPress", code);
  };
  OnQueryUnload = [this](bool& cancel, int16_t mode) {
    Log("Form_QueryUnload " + std::to_string(mode));
    // A test sets cancelClose to keep the form open. No hook runs for QueryUnload or Unload.
    cancel = cancelClose;
  };
  OnUnload = [this](bool&) { Log("Form_Unload"); };

  Wire(Text1);
  Wire(Text2);
  Wire(Text3);
  for (forms::Control* c : {static_cast<forms::Control*>(&Command1), static_cast<forms::Control*>(&Command2)}) {
    // Captured by value below, since the handlers run long after this loop variable is gone.
    const std::string name = c->Name();
    c->OnGotFocus = [this, name] { Log(name + "_GotFocus"); Hook(name + "_GotFocus"); };
    c->OnLostFocus = [this, name] { Log(name + "_LostFocus"); Hook(name + "_LostFocus"); };
    c->OnClick = [this, name] { Log(name + "_Click"); Hook(name + "_Click"); };
    c->OnKeyDown = [this, name](int16_t& code, int16_t) {
      Log(name + "_KeyDown " + std::to_string(code));
      KeyHook(name + "_KeyDown", code);
    };
    c->OnKeyPress = [this, name](int16_t& code) {
      Log(name + "_KeyPress " + std::to_string(code));
      KeyHook(name + "_KeyPress", code);
    };
  }
  List1.OnGotFocus = [this] { Log("List1_GotFocus"); Hook("List1_GotFocus"); };
  List1.OnLostFocus = [this] { Log("List1_LostFocus"); Hook("List1_LostFocus"); };
  List1.OnClick = [this] { Log("List1_Click " + std::to_string(List1.ListIndex())); Hook("List1_Click"); };
  List1.OnDblClick = [this] { Log("List1_DblClick " + std::to_string(List1.ListIndex())); Hook("List1_DblClick"); };
  List1.OnKeyDown = [this](int16_t& code, int16_t) {
    Log("List1_KeyDown " + std::to_string(code));
    KeyHook("List1_KeyDown", code);
  };
  List1.OnKeyPress = [this](int16_t& code) {
    Log("List1_KeyPress " + std::to_string(code));
    KeyHook("List1_KeyPress", code);
  };
  // The scroll bar's handlers log but call no hooks.
  VScroll1.OnGotFocus = [this] { Log("VScroll1_GotFocus"); };
  VScroll1.OnLostFocus = [this] { Log("VScroll1_LostFocus"); };
  VScroll1.OnChange = [this] { Log("VScroll1_Change " + std::to_string(VScroll1.Value())); };
  VScroll1.OnScroll = [this] { Log("VScroll1_Scroll " + std::to_string(VScroll1.Value())); };
  VScroll1.OnKeyDown = [this](int16_t& code, int16_t) { Log("VScroll1_KeyDown " + std::to_string(code)); };
  Label1.OnClick = [this] { Log("Label1_Click"); Hook("Label1_Click"); };
  Label1.OnDblClick = [this] { Log("Label1_DblClick"); Hook("Label1_DblClick"); };
  MENU_WRITE.OnClick = [this] { Log("MENU_WRITE_Click"); Hook("MENU_WRITE_Click"); };
}

// Gives a text box its logging handlers, with entries and hooks named after the box, so the box
// must have been added under its name first. The handlers keep a pointer to the box, since the
// name alone can't give them its text.
void EventLogForm::Wire(forms::TextBox& box) {
  const std::string name = box.Name();
  forms::TextBox* b = &box;
  box.OnGotFocus = [this, name, b] {
    Log(name + "_GotFocus");
    // Set before the hook runs, so a hook on GotFocus already finds the box's tip in the status
    // bar.
    StatusBar1.SetSimpleText(b->ToolTipText());
    Hook(name + "_GotFocus");
  };
  box.OnLostFocus = [this, name] { Log(name + "_LostFocus"); Hook(name + "_LostFocus"); };
  box.OnChange = [this, name, b] { Log(name + "_Change " + b->Text()); Hook(name + "_Change"); };
  box.OnKeyDown = [this, name](int16_t& code, int16_t) {
    Log(name + "_KeyDown " + std::to_string(code));
    KeyHook(name + "_KeyDown", code);
  };
  box.OnKeyPress = [this, name](int16_t& code) {
    Log(name + "_KeyPress " + std::to_string(code));
    KeyHook(name + "_KeyPress", code);
  };
}

void EventLogForm::Log(const std::string& entry) { log_.push_back(entry); }

void EventLogForm::Hook(const std::string& name) {
  // Looked up with find, so that a name without a hook adds no entry to the map. An empty function
  // is skipped, as calling it would throw.
  auto it = hooks.find(name);
  if (it != hooks.end() && it->second) it->second();
}

// The code is passed by reference through to the event's own argument, so a hook that sets it to 0
// changes what the box does with the key. The log keeps the code as it arrived.
void EventLogForm::KeyHook(const std::string& name, int16_t& code) {
  auto it = keyHooks.find(name);
  if (it != keyHooks.end() && it->second) it->second(code);
}

LogDialog::LogDialog(forms::Services& ui, EventLog& log) : Form(ui, "SFrm_LogDialog"), log_(log) {
  SetCaption("ダイアログ");
  SetClientSize(3000, 1200);
  SetKeyPreview(true);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  Add(DlgText, "DlgText").Move(120, 120, 2400, 315);
  OnLoad = [this] { log_.push_back("Dialog_Load"); };
  OnActivate = [this] { log_.push_back("Dialog_Activate"); };
  OnUnload = [this](bool&) { log_.push_back("Dialog_Unload"); };
  OnKeyDown = [this](int16_t& code, int16_t) {
    // Works while DlgText has the focus because the dialog previews keys. Keys themselves are not
    // logged here.
    if (code == forms::vbKeyEscape) Unload();
  };
  DlgText.OnGotFocus = [this] { log_.push_back("DlgText_GotFocus"); };
  DlgText.OnLostFocus = [this] { log_.push_back("DlgText_LostFocus"); };
}

}  // namespace testui
