// The clipboard keys (Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Insert, Shift+Insert,
// Shift+Delete), the undo (Ctrl+Z) and the box menu's paste and 元に戻す
// played on every editable text box of a form, with the same hands in the
// form model and in the Qt view. In each box the test types a text of mixed
// kinds over the whole text, then pastes the same text over it (also with a
// line break, and with a tab), copies, cuts and pastes back: every paste must
// leave exactly what typing the same text left (what the box's character
// kind lets a typed key through; a line break only where Enter makes one, a
// tab as a space); the typing, a paste and a cut are undone and redone; and
// the screen must show what the form holds after each step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/forms.hpp"

namespace testui {

// The user's hands for the sweep, as one test environment plays them.
class ClipboardHands {
 public:
  virtual ~ClipboardHands() = default;
  // The user puts the focus into the box (the mouse).
  virtual void Focus(forms::TextBox& box) = 0;
  virtual void Press(int16_t keyCode, int16_t shift = 0) = 0;
  // Printable ASCII through its keys; other characters as an input-method commit.
  virtual void Type(std::string_view text) = 0;
  // The box menu's 貼り付け and 元に戻す.
  virtual void MenuPaste(forms::TextBox& box) = 0;
  virtual void MenuUndo(forms::TextBox& box) = 0;
  virtual void SetClipboard(std::string_view text) = 0;
  virtual std::string Clipboard() = 0;
  // The box's text as the screen shows it, in the model's form (CRLF line
  // breaks); without a screen the model's own text.
  virtual std::string Shown(const forms::TextBox& box) = 0;
};

// Hands over forms::User and the form's own services (their clipboard).
class ModelClipboardHands : public ClipboardHands {
 public:
  explicit ModelClipboardHands(forms::Form& form) : form_(form), user_(form) {}
  void Focus(forms::TextBox& box) override { user_.Focus(box); }
  void Press(int16_t keyCode, int16_t shift) override { user_.Press(keyCode, shift); }
  void Type(std::string_view text) override { user_.Type(text); }
  void MenuPaste(forms::TextBox& box) override { user_.Paste(box, form_.Ui().ClipboardText()); }
  void MenuUndo(forms::TextBox& box) override { user_.Undo(box); }
  void SetClipboard(std::string_view text) override { form_.Ui().SetClipboardText(text); }
  std::string Clipboard() override { return form_.Ui().ClipboardText(); }
  std::string Shown(const forms::TextBox& box) override { return box.Text(); }

 private:
  forms::Form& form_;
  forms::User user_;
};

// A text of which every character kind takes some characters and refuses
// others: digits, a letter, "-", "/", ".", a full-width kana.
inline constexpr std::string_view kMixedKindsText = "1a-/.あ";

// What the sweep did: the boxes it played, and every fault found, each
// naming the form and the box.
struct ClipboardSweep {
  std::vector<std::string> played;
  std::vector<std::string> faults;
};

// Plays the sweep on every text box of the shown `form` that the user can
// reach (shown, enabled; with each tab of each tab strip selected in turn):
// an unlocked box gets every clipboard key and the menu's paste, a locked
// one Ctrl+C and Ctrl+Insert. Each box gets its text and modify flag back afterwards.
ClipboardSweep SweepClipboardKeys(forms::Form& form, ClipboardHands& hands);

}  // namespace testui
