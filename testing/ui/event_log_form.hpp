// A form that writes every event it receives into a log, for tests of event
// orders (the form model's own tests and the Qt view's, which must log the
// same for the same keys and clicks).
//
// Layout (tab order): Label1 "取引先(&C):", Text1, Label2 "備考(&B):", Text2,
// List1 (three entries), Frame1 with Text3, Command1 "&OK", Command2 "閉じる",
// StatusBar1, VScroll1; menu ファイル(&F) / 登録(&W) with Ctrl+W. Key preview on.
// Log entries read "Text1_KeyDown 13", "Text1_Change", "List1_Click 2" ...
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/forms.hpp"

namespace testui {

using EventLog = std::vector<std::string>;

class EventLogForm : public forms::Form {
 public:
  EventLogForm(forms::Services& ui, EventLog& log);

  forms::Label Label1;
  forms::TextBox Text1;
  forms::Label Label2;
  forms::TextBox Text2;
  forms::ListBox List1;
  forms::Frame Frame1;
  forms::TextBox Text3;
  forms::CommandButton Command1;
  forms::CommandButton Command2;
  forms::StatusBar StatusBar1;
  forms::VScrollBar VScroll1;  // 0-10, steps 1 and 3; no tab stop
  forms::Menu mnuFile;
  forms::Menu MENU_WRITE;

  // Extra behaviour of a handler, run after its log entry: key handlers get
  // the code by reference ("Text1_KeyDown", "Form_KeyPress" ...), the others
  // nothing ("Text1_Change", "Command1_Click", "Text1_LostFocus" ...).
  std::map<std::string, std::function<void(int16_t&)>> keyHooks;
  std::map<std::string, std::function<void()>> hooks;
  // Unload asks nothing unless set: QueryUnload's cancel answer.
  bool cancelClose = false;

 private:
  void Log(const std::string& entry);
  void Hook(const std::string& name);
  void KeyHook(const std::string& name, int16_t& code);
  void Wire(forms::TextBox& box);

  EventLog& log_;
};

// A small modal dialog that logs into the same log: one text box; Esc (form
// key) unloads it. Name "SFrm_LogDialog".
class LogDialog : public forms::Form {
 public:
  LogDialog(forms::Services& ui, EventLog& log);
  forms::TextBox DlgText;

 private:
  EventLog& log_;
};

}  // namespace testui
