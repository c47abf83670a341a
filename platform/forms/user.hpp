// The user at the keyboard and mouse, for tests: each call is one action and
// goes through the same entry points the Qt view uses (Form::Input*).
//
//   forms::User user(form);
//   user.Type("123");             // KeyDown and KeyPress per ASCII character,
//                                 // an input-method commit for the others
//   user.Press(forms::vbKeyReturn);
//   user.Click(form.Command1[0]);
//   user.ClickItem(form.List1, 2);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/form.hpp"

namespace forms {

class User {
 public:
  explicit User(Form& form) : form_(form) {}

  // One key stroke: KeyDown with the shift state, then the character the key
  // types (CharOfKey), if any.
  void Press(int16_t keyCode, int16_t shift = 0);
  // Types text: printable ASCII through its keys, every other character as an
  // input-method commit (KeyPress only, with its CP932 code).
  void Type(std::string_view utf8);
  // An input-method commit: one KeyPress per character.
  void Commit(std::string_view utf8);
  void Tab();
  void BackTab();
  void Click(Control& control);
  void DblClick(Control& control);
  void ClickItem(ListControl& list, int index);
  void DblClickItem(ListBox& list, int index);
  void CheckItem(ListBox& list, int index);
  void SelectTab(TabStrip& tabs, int index);
  // A click on a scroll bar: an arrow (page false) or the track (page true),
  // towards Max when `forward`.
  void Scroll(ScrollBar& bar, bool forward, bool page);
  void Menu(forms::Menu& menu);
  void Close();
  void Focus(Control& control);
  void Paste(TextBox& box, std::string_view text);
  // The box menu's 元に戻す.
  void Undo(TextBox& box);
  void Drop(TextBox& box, const std::vector<std::string>& paths);

 private:
  Form& form_;
};

}  // namespace forms
