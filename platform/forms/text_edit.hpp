// The user's editing of a text box, as the platform's edit control did it:
// caret moves and selections by the arrow keys, Home and End (by line in a
// multi-line box), Ctrl+A selecting the whole text, Delete and Backspace (a CRLF goes as one), Enter in a
// multi-line box, typing over the selection (within MaxLength), and the
// clipboard keys and commands. An edit that changes the text raises the
// box's Change through the form's safety net; a locked, disabled or hidden
// box is not changed.
//
// The form hands each key and character here once its own handlers have
// left it (KeyDown with a KeyCode, KeyPress with a KeyAscii other than 0).
#pragma once

#include <cstdint>
#include <string_view>

namespace forms {

class Form;
class TextBox;

class TextEdit {
 public:
  TextEdit(Form& form, TextBox& box) : form_(form), box_(box) {}

  // The key's own action: caret moves, selections (Ctrl+A all) and Delete.
  void Key(int16_t keyCode, int16_t shift);
  // The character's own action: typing, Backspace, Enter, Ctrl+C/V/X.
  void Char(int16_t keyAscii);
  // Replaces the selection with `text` as the user's edit (Change, the
  // modify flag): a one-line box takes it up to its first line break, then
  // keeps the characters its character kind lets through, within MaxLength.
  // Text whose every character is refused changes nothing; "" deletes the
  // selection.
  void Paste(std::string_view text);
  // The selection to the clipboard, then out of the box.
  void Cut();

  static bool Editable(const TextBox& box);

 private:
  // Replaces the selection as the user's edit does, and raises Change when
  // the text changed.
  void Replace(std::string_view text, bool honourMaxLength);

  Form& form_;
  TextBox& box_;
};

}  // namespace forms
