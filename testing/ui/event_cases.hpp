// Key and click sequences on a text box, a button and a list of the event-log
// form, with the event log each must produce. The form model's tests play
// them through forms::User; the Qt view's tests play the same through real Qt
// key and mouse events and must get the same logs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/ui/event_log_form.hpp"

namespace testui {

// The user's hands, as one test environment plays them.
class Actor {
 public:
  virtual ~Actor() = default;
  virtual void Press(int16_t keyCode, int16_t shift = 0) = 0;
  // Printable ASCII through its keys; other characters as an input-method commit.
  virtual void Type(std::string_view text) = 0;
  virtual void Click(forms::Control& control) = 0;
  virtual void DblClick(forms::Control& control) = 0;
  virtual void ClickItem(forms::ListBox& list, int index) = 0;
  virtual void DblClickItem(forms::ListBox& list, int index) = 0;
  // A click on a scroll bar's arrow (page false) or track, towards Max when `forward`.
  virtual void Scroll(forms::ScrollBar& bar, bool forward, bool page) = 0;
  // The box menu's 元に戻す (nothing where the entry is disabled).
  virtual void MenuUndo(forms::TextBox& box) = 0;
};

// Actor over forms::User.
class ModelActor : public Actor {
 public:
  explicit ModelActor(forms::Form& form) : user_(form) {}
  void Press(int16_t keyCode, int16_t shift) override { user_.Press(keyCode, shift); }
  void Type(std::string_view text) override { user_.Type(text); }
  void Click(forms::Control& control) override { user_.Click(control); }
  void DblClick(forms::Control& control) override { user_.DblClick(control); }
  void ClickItem(forms::ListBox& list, int index) override { user_.ClickItem(list, index); }
  void DblClickItem(forms::ListBox& list, int index) override { user_.DblClickItem(list, index); }
  void Scroll(forms::ScrollBar& bar, bool forward, bool page) override { user_.Scroll(bar, forward, page); }
  void MenuUndo(forms::TextBox& box) override { user_.Undo(box); }

 private:
  forms::User user_;
};

struct EventCase {
  std::string name;
  // Runs on the shown form (focus in Text1, log cleared) before the actions.
  std::function<void(EventLogForm&)> setup;
  std::function<void(EventLogForm&, Actor&)> act;
  EventLog expected;
  // Further checks on the form after the actions (may be empty).
  std::function<void(EventLogForm&)> check;
};

// The cases; gtest assertions inside `check` report against the running test.
std::vector<EventCase> KeyAndClickCases();

}  // namespace testui
