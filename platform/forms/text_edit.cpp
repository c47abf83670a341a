#include "platform/forms/text_edit.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"
#include "platform/forms/keys.hpp"

namespace forms {

namespace {

// Line starts of a text (character positions just after each LF, and 0).
std::vector<int> LineStarts(std::string_view text) {
  std::vector<int> starts{0};
  int index = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::string_view ch = NextChar(text, pos);
    pos += ch.size();
    ++index;
    if (ch == "\n") starts.push_back(index);
  }
  return starts;
}

}  // namespace

bool TextEdit::Editable(const TextBox& box) { return box.IsUsable() && !box.Locked(); }

void TextEdit::Replace(std::string_view text, bool honourMaxLength, TextBox::EditKind kind) {
  if (box_.UserReplaceSelection(text, honourMaxLength, kind)) RaiseChange();
}

void TextEdit::RaiseChange() {
  ++box_.user_change_depth_;
  form_.Raise(box_.OnChange, "Change");
  --box_.user_change_depth_;
  box_.UserEditDone();
}

void TextEdit::Key(int16_t keyCode, int16_t shift) {
  const bool extend = (shift & vbShiftMask) != 0;
  // Shift+Insert, Ctrl+Insert and Shift+Delete are the clipboard keys with
  // that one modifier alone.
  const int16_t modifiers = static_cast<int16_t>(shift & (vbShiftMask | vbCtrlMask | vbAltMask));
  const int len = CharCount(box_.text_);
  const int caret = box_.Caret();
  const int start = box_.sel_start_;
  const int end = box_.sel_start_ + box_.sel_length_;
  auto moveTo = [&](int to) {
    if (extend) {
      box_.SetCaretRaw(box_.anchor_, to);
    } else {
      box_.SetSelectionRaw(to, 0);
    }
  };
  const std::vector<int> lines = box_.multi_line_ ? LineStarts(box_.text_) : std::vector<int>{0};
  auto lineOf = [&](int pos) {
    int line = 0;
    while (line + 1 < static_cast<int>(lines.size()) && lines[static_cast<std::size_t>(line + 1)] <= pos) ++line;
    return line;
  };
  auto lineEnd = [&](int line) {
    if (line + 1 < static_cast<int>(lines.size())) {
      int e = lines[static_cast<std::size_t>(line + 1)] - 1;  // the LF
      if (e > 0 && CharMid(box_.text_, e - 1, 1) == "\r") --e;
      return e;
    }
    return len;
  };
  const bool upDownMoveLines = box_.multi_line_;
  switch (keyCode) {
    case vbKeyLeft:
      if (!extend && box_.sel_length_ > 0) {
        moveTo(start);
      } else {
        int to = std::max(0, caret - 1);
        if (to > 0 && CharMid(box_.text_, to - 1, 2) == "\r\n") --to;
        moveTo(to);
      }
      break;
    case vbKeyRight:
      if (!extend && box_.sel_length_ > 0) {
        moveTo(end);
      } else {
        int to = std::min(len, caret + 1);
        if (CharMid(box_.text_, caret, 2) == "\r\n") to = std::min(len, caret + 2);
        moveTo(to);
      }
      break;
    case vbKeyUp:
    case vbKeyDown: {
      if (!upDownMoveLines) {
        // A one-line box takes Up as Left and Down as Right.
        Key(keyCode == vbKeyUp ? vbKeyLeft : vbKeyRight, shift);
        break;
      }
      const int line = lineOf(caret);
      const int column = caret - lines[static_cast<std::size_t>(line)];
      const int target = keyCode == vbKeyUp ? line - 1 : line + 1;
      if (target < 0 || target >= static_cast<int>(lines.size())) break;
      moveTo(std::min(lines[static_cast<std::size_t>(target)] + column, lineEnd(target)));
      break;
    }
    case vbKeyHome:
      moveTo(box_.multi_line_ ? lines[static_cast<std::size_t>(lineOf(caret))] : 0);
      break;
    case vbKeyEnd:
      moveTo(box_.multi_line_ ? lineEnd(lineOf(caret)) : len);
      break;
    case vbKeyA:
      // Ctrl+A selects the whole text, the caret at its end.
      if ((shift & vbCtrlMask) != 0 && (shift & vbAltMask) == 0) box_.SetSelectionRaw(0, len);
      break;
    case vbKeyInsert:
      if (modifiers == vbShiftMask) {
        PasteClipboard();
      } else if (modifiers == vbCtrlMask) {
        Copy();
      }
      break;
    case vbKeyDelete: {
      if (modifiers == vbShiftMask) {
        Cut();
        break;
      }
      if (!Editable(box_)) break;
      TextBox::EditKind kind = TextBox::EditKind::Other;
      if (box_.sel_length_ == 0) {
        if (caret >= len) break;
        const int count = CharMid(box_.text_, caret, 2) == "\r\n" ? 2 : 1;
        box_.SetSelectionRaw(caret, count);
        kind = TextBox::EditKind::Delete;
      }
      Replace("", false, kind);
      break;
    }
    default:
      break;
  }
}

void TextEdit::Char(int16_t keyAscii) {
  switch (keyAscii) {
    case 8: {  // Backspace
      if (!Editable(box_)) return;
      TextBox::EditKind kind = TextBox::EditKind::Other;
      if (box_.sel_length_ == 0) {
        const int caret = box_.sel_start_;
        if (caret == 0) return;
        const int count = caret >= 2 && CharMid(box_.text_, caret - 2, 2) == "\r\n" ? 2 : 1;
        box_.SetSelectionRaw(caret - count, count);
        kind = TextBox::EditKind::Backspace;
      }
      Replace("", false, kind);
      return;
    }
    case 13:  // Enter breaks the line of a multi-line box that takes breaks; a one-line box ignores it
      if (box_.TakesLineBreaks() && Editable(box_)) Replace("\r\n", true, TextBox::EditKind::Typing);
      return;
    case 3:  // Ctrl+C
      Copy();
      return;
    case 22:  // Ctrl+V
      PasteClipboard();
      return;
    case 24:  // Ctrl+X
      Cut();
      return;
    case 26:  // Ctrl+Z (and Ctrl+Shift+Z): undo, or redo right after an undo
      Undo();
      return;
    case 25:  // Ctrl+Y: redo, only right after an undo
      if (box_.undo_ && box_.undo_->undo) Undo();
      return;
    default:
      break;
  }
  if (keyAscii > 0 && keyAscii < 32) return;  // other control characters type nothing
  const std::string ch = KeyAsciiToChar(keyAscii);
  if (ch.empty() || !Editable(box_)) return;
  Replace(ch, true, TextBox::EditKind::Typing);
}

void TextEdit::Paste(std::string_view text) {
  if (!Editable(box_)) return;
  // Only what a typed key could put there; a paste of nothing but refused
  // characters leaves the box as it is, as those keys typed one by one would.
  const std::string kept = box_.PastableText(text);
  if (kept.empty() && !text.empty()) return;
  Replace(kept, true);
}

void TextEdit::Undo() {
  if (Editable(box_) && box_.UserUndo()) RaiseChange();
}

void TextEdit::PasteClipboard() {
  const std::string clip = form_.Ui().ClipboardText();
  if (!clip.empty()) Paste(clip);
}

void TextEdit::Copy() {
  if (box_.sel_length_ > 0) form_.Ui().SetClipboardText(box_.SelText());
}

void TextEdit::Cut() {
  if (box_.sel_length_ == 0) return;
  form_.Ui().SetClipboardText(box_.SelText());
  if (Editable(box_)) Replace("", false);
}

}  // namespace forms
