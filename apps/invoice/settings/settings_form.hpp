// What the settings forms of Seplin share: their window, their 登録 and 戻る
// buttons with their key captions and keys, the message that tells how a
// register ended, a refused row, the byte cut of their boxes, the focus
// colours, the font lists, and the numbers in their boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/forms/forms.hpp"

namespace seplin {

namespace invoice {

// The window of a settings dialog: fixed dialog border, key preview,
// centred on its owner, "ＭＳ ゴシック" 9.75.
void DeclareSettingsDialog(forms::Form& form, const std::string& caption);

// A button of a settings form: its index in Command1, caption and tooltip.
struct SettingsButton {
  int index;
  const char* caption;
  const char* tip;
};
// 登録 ("設定内容を登録します。") and 戻る ("前の画面に戻ります。").
SettingsButton RegisterButton(int index);
SettingsButton BackButton(int index);
// レイアウトイメージ(&S): the layout image of what is stored.
SettingsButton ImageButton(int index);
// Shows the layout image (SFrm_PrintImage) modally.
void ShowLayoutImage(forms::Services& ui);
// Declares `b` in `buttons` at a place, 375 twips high.
forms::CommandButton& AddButton(forms::Form& form, forms::ControlArray<forms::CommandButton>& buttons,
                                const SettingsButton& b, int left, int top, int width);
// Declares `column` in `buttons` one under the other from `top`, 2100 twips
// wide, `step` twips apart.
void AddButtonColumn(forms::Form& form, forms::ControlArray<forms::CommandButton>& buttons,
                     std::initializer_list<SettingsButton> column, int left, int top, int step);

// Fnc_SetFKeyDisp of a settings form: "登録[key of function 4]" and
// "戻る[key of function 9]".
void SetRegisterBackCaptions(forms::CommandButton& registerButton, forms::CommandButton& backButton);

// What a settings form's key does: the key of function 4 registers, that of
// function 9 goes back; the keys of functions 0-2 and 5-7, and every other
// key, nothing.
enum class SettingsKey { None, Register, Back };
SettingsKey SettingsKeyOf(int16_t keyCode);
// Form_KeyDown of a settings form: the register key runs `registerAction`,
// the back key unloads the form, and both are consumed (key code 0). Without
// a register action the register key passes like any other key.
void HandleSettingsKey(forms::Form& form, int16_t& keyCode, const std::function<void()>& registerAction);

// "登録しました。" or "登録に失敗しました。"; returns `ok`.
bool ShowRegisterOutcome(forms::Services& ui, bool ok);
// A row that cannot be stored: "不正な値が入っています。", then `showRow`
// brings its row into view and `field` gets the focus.
void RefuseRow(forms::Services& ui, const std::function<void()>& showRow, forms::Control& field);

// Cuts the box's text to `bytes` CP932 bytes and writes it back; `guard`
// keeps the Change raised by the write-back from cutting again. A caret
// that was not at the start goes to the end of the text.
void CutBoxToBytes(forms::TextBox& box, int32_t bytes, bool& guard);

// The focus background while the control has the focus, the window's
// otherwise.
void ShowFocus(forms::Control& control, bool focused);
// Selects the whole text of the box.
void SelectAll(forms::TextBox& box);
// Connects the control's focus events to ShowFocus; a box with `selectAll`
// also selects its whole text when it gets the focus.
void FollowFocus(forms::Control& control);
void FollowFocus(forms::TextBox& box, bool selectAll);

// The fonts a printed item may take, in the order of the lists.
void FillFontList(forms::ComboBox& list);
// Selects `name` in the list; no entry is selected when it holds none.
void SelectFont(forms::ComboBox& list, const std::string& name);

// The number a box holds; false (value untouched) when it holds none.
bool NumberIn(const forms::TextBox& box, float& value);

// A stored float as its shortest text with up to seven significant digits
// (240, 10.5, 21.425, 0).
std::string FloatText(float value);

}  // namespace invoice

}  // namespace seplin
