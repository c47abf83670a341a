// The user's editing of a text box, as the platform's edit control did it:
// caret moves and selections by the arrow keys, Home and End (by line in a
// multi-line box), Ctrl+A selecting the whole text, Delete and Backspace (a CRLF goes as one), Enter in a
// multi-line box, typing over the selection (within MaxLength), the
// clipboard keys (Ctrl+C, Ctrl+V, Ctrl+X and their twins Ctrl+Insert,
// Shift+Insert, Shift+Delete) and commands, and the undo of the last edit
// (Ctrl+Z; Ctrl+Y redoes after an undo). An edit that changes the text raises the
// box's Change through the form's safety net; a locked, disabled or hidden
// box is not changed.
//
// The form hands each key and character here once its own handlers have
// left it (KeyDown with a KeyCode, KeyPress with a KeyAscii other than 0).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forms/controls.hpp"

namespace forms {

class Form;

class TextEdit {
 public:
  TextEdit(Form& form, TextBox& box) : form_(form), box_(box) {}

  // The key's own action: caret moves, selections (Ctrl+A all), Delete and
  // the clipboard keys Ctrl+Insert (copy), Shift+Insert (paste) and
  // Shift+Delete (cut), which type no character.
  void Key(int16_t keyCode, int16_t shift);
  // The character's own action: typing, Backspace, Enter, Ctrl+C/V/X/Z/Y.
  void Char(int16_t keyAscii);
  // Replaces the selection with `text` as the user's edit (Change, the
  // modify flag), keeping only what typing could put there: a box whose
  // Enter starts no line (a one-line box, and a multi-line one whose form
  // takes Enter) takes the text up to its first line break; a tab, which
  // moves the focus when typed, becomes a space; other control characters
  // go; then the characters the box's character kind lets through, within
  // MaxLength. Text whose every character is refused changes nothing; ""
  // deletes the selection.
  void Paste(std::string_view text);
  // The clipboard's text pasted; an empty clipboard pastes nothing.
  void PasteClipboard();
  // The selection to the clipboard (a locked box's too).
  void Copy();
  // The selection to the clipboard, then out of the box.
  void Cut();
  // The box's last edit undone as the user's edit (Change, the modify flag,
  // within MaxLength); a second undo redoes it. See TextBox::CanUndo.
  void Undo();

  static bool Editable(const TextBox& box);

 private:
  // Replaces the selection as the user's edit does, and raises Change when
  // the text changed.
  void Replace(std::string_view text, bool honourMaxLength, TextBox::EditKind kind = TextBox::EditKind::Other);
  // The box's Change for the user's edit just made; what its handler writes
  // into the box is part of that edit (TextBox::ProgramWrite).
  void RaiseChange();

  Form& form_;
  TextBox& box_;
};

}  // namespace forms
