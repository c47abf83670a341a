/*
 * Replays user actions on one form by handing each to that form's Input functions; the only state
 * is the reference to the form, which must outlive this object. Key strokes carry a key code, a
 * shift state and a character, while text without a key of its own goes in through InputText.
 */
#include "platform/forms/user.hpp"

#include "platform/forms/keys.hpp"

namespace forms {

void User::Press(int16_t keyCode, int16_t shift) {
  form_.InputKeyStroke(keyCode, shift, CharOfKey(keyCode, shift));
}

void User::Type(std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::string_view ch = NextChar(utf8, pos);
    pos += ch.size();
    int16_t keyCode = 0;
    int16_t shift = 0;
    // A character of several UTF-8 bytes, such as the three of あ, fails the size test and is
    // committed as text, as is a single byte for which no key is found.
    if (ch.size() == 1 && KeyOfChar(ch[0], keyCode, shift) && keyCode != 0) {
      form_.InputKeyStroke(keyCode, shift, static_cast<int16_t>(static_cast<unsigned char>(ch[0])));
    } else {
      form_.InputText(ch);
    }
  }
}

void User::Commit(std::string_view utf8) { form_.InputText(utf8); }
void User::Tab() { Press(vbKeyTab); }
void User::BackTab() { Press(vbKeyTab, vbShiftMask); }
void User::Click(Control& control) { form_.InputClick(control); }
void User::DblClick(Control& control) {
  form_.InputClick(control);
  form_.InputDblClick(control);
}
void User::ClickItem(ListControl& list, int index) { form_.InputClickItem(list, index); }
void User::DblClickItem(ListBox& list, int index) { form_.InputDblClickItem(list, index); }
void User::CheckItem(ListBox& list, int index) { form_.InputCheckItem(list, index); }
void User::SelectTab(TabStrip& tabs, int index) { form_.InputSelectTab(tabs, index); }
void User::Scroll(ScrollBar& bar, bool forward, bool page) {
  const int step = page ? bar.LargeChange() : bar.SmallChange();
  // The sign gives the direction: with a LargeChange of 10, a page backward passes -10.
  form_.InputScroll(bar, forward ? step : -step);
}
void User::Menu(forms::Menu& menu) { form_.InputMenu(menu); }
void User::Close() { form_.InputClose(); }
void User::Focus(Control& control) { form_.InputFocus(control); }
void User::Paste(TextBox& box, std::string_view text) { form_.InputPaste(box, text); }
void User::Undo(TextBox& box) { form_.InputUndo(box); }
void User::Drop(TextBox& box, const std::vector<std::string>& paths) { form_.InputFilesDropped(box, paths); }

}  // namespace forms
