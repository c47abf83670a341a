/*
 * Gives the settings dialogs a common look and common behaviour through free functions that keep
 * no state of their own. A form declares its window and buttons first, then forwards its key
 * events to HandleSettingsKey, which either runs the form's own register action or unloads it. The
 * remaining helpers act on the control passed in: they limit, select, colour or fill it, or
 * convert between its text and a float.
 */
#include "apps/invoice/settings/settings_form.hpp"

#include <cmath>
#include <cstdio>

#include "apps/invoice/settings/print_image.hpp"
#include "common/data/fkeys.hpp"
#include "common/focus/focus.hpp"
#include "common/records/currency.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace seplin {

namespace invoice {

namespace {
// The order here is the order of the rows, and SelectFont compares the spelling exactly, so
// half-width and full-width forms are different names.
const char* const kFonts[] = {"ｺﾞｼｯｸ", "ＭＳ ゴシック", "明朝", "ＭＳ 明朝"};
}  // namespace

void DeclareSettingsDialog(forms::Form& form, const std::string& caption) {
  form.SetCaption(caption);
  form.SetBorderStyle(forms::FormBorder::FixedDialog);
  form.SetKeyPreview(true);
  form.SetStartUpPosition(forms::StartUpPosition::CenterOwner);
  form.SetFont({"ＭＳ ゴシック", 9.75});
}

SettingsButton RegisterButton(int index) { return {index, "登録", "設定内容を登録します。"}; }
SettingsButton BackButton(int index) { return {index, "戻る", "前の画面に戻ります。"}; }
SettingsButton ImageButton(int index) {
  return {index, "レイアウトイメージ(&S)", "登録されている内容のレイアウトイメージを表示します。"};
}

void ShowLayoutImage(forms::Services& ui) {
  SFrm_PrintImage image(ui);
  image.Show(forms::vbModal);
}

forms::CommandButton& AddButton(forms::Form& form, forms::ControlArray<forms::CommandButton>& buttons,
                                const SettingsButton& b, int left, int top, int width) {
  forms::CommandButton& button = form.Add(buttons, "Command1", b.index);
  button.Move(left, top, width, 375);
  button.SetCaption(b.caption);
  button.SetToolTipText(b.tip);
  return button;
}

void AddButtonColumn(forms::Form& form, forms::ControlArray<forms::CommandButton>& buttons,
                     std::initializer_list<SettingsButton> column, int left, int top, int step) {
  // The first button sits at top itself: top 100 and step 500 give 100, 600, 1100.
  for (const SettingsButton& b : column) {
    AddButton(form, buttons, b, left, top, 2100);
    top += step;
  }
}

void SetRegisterBackCaptions(forms::CommandButton& registerButton, forms::CommandButton& backButton) {
  registerButton.SetCaption(Fnc_FKeyCaption("登録", fkey::kRegister));
  backButton.SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
}

SettingsKey SettingsKeyOf(int16_t keyCode) {
  static constexpr int kOrder[] = {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kRegister,
                                   fkey::kSearch, fkey::kPrevious, fkey::kNext, fkey::kClose};
  // The slot comes from the function key table, so a reassigned key is followed without a change
  // here. Under the default table F7 gives Register and Esc gives Back.
  switch (Fnc_FKeySlotOf(keyCode, kOrder)) {
    case fkey::kRegister: return SettingsKey::Register;
    case fkey::kClose: return SettingsKey::Back;
    default: return SettingsKey::None;
  }
}

void HandleSettingsKey(forms::Form& form, int16_t& keyCode, const std::function<void()>& registerAction) {
  switch (SettingsKeyOf(keyCode)) {
    case SettingsKey::Register:
      if (!registerAction) return;
      // The key is consumed before the action starts, so it is already 0 while the action shows
      // its message.
      keyCode = 0;
      registerAction();
      return;
    case SettingsKey::Back:
      keyCode = 0;
      form.Unload();
      return;
    case SettingsKey::None:
      return;
  }
}

bool ShowRegisterOutcome(forms::Services& ui, bool ok) {
  ui.MsgBox(ok ? "登録しました。" : "登録に失敗しました。", forms::MsgKind::Plain);
  return ok;
}

void RefuseRow(forms::Services& ui, const std::function<void()>& showRow, forms::Control& field) {
  ui.MsgBox("不正な値が入っています。", forms::MsgKind::Plain);
  showRow();
  field.SetFocus();
}

void CutBoxToBytes(forms::TextBox& box, int32_t bytes, bool& guard) {
  if (guard) return;
  std::string cut;
  // An unchanged text is not written back, which spares the box a needless Change. With 4 bytes
  // allowed, \"あいう\" (6 bytes in CP932) becomes \"あい\".
  if (!Fnc_CutAnsiLeft(box.Text(), bytes, cut) || cut == box.Text()) return;
  const int caret = box.SelStart();
  guard = true;
  box.SetText(cut);
  guard = false;
  if (caret != 0) box.SetSelStart(forms::CharCount(cut));
}

void ShowFocus(forms::Control& control, bool focused) {
  control.SetBackColor(focused ? kFocusBackColor : kNormalBackColor);
}

void SelectAll(forms::TextBox& box) {
  box.SetSelStart(0);
  box.SetSelLength(forms::CharCount(box.Text()));
}

void FollowFocus(forms::Control& control) {
  // The handlers hold a reference to the control that owns them, so the control must stay at the
  // same address once connected.
  control.OnGotFocus = [&control] { ShowFocus(control, true); };
  control.OnLostFocus = [&control] { ShowFocus(control, false); };
}

void FollowFocus(forms::TextBox& box, bool selectAll) {
  FollowFocus(box);
  if (!selectAll) return;
  // This replaces the handler the call above installed, so it has to set the colour as well. The
  // lost-focus handler from that call stays in use.
  box.OnGotFocus = [&box] {
    SelectAll(box);
    ShowFocus(box, true);
  };
}

void FillFontList(forms::ComboBox& list) {
  list.Clear();
  for (const char* font : kFonts) list.AddItem(font);
}

void SelectFont(forms::ComboBox& list, const std::string& name) {
  // Clearing first keeps an earlier selection from surviving when the name is not found.
  list.SetListIndex(-1);
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.List(i) == name) {
      list.SetListIndex(i);
      return;
    }
  }
}

bool NumberIn(const forms::TextBox& box, float& value) {
  Currency c;
  if (!ReadsAsNumber(box.Text(), c)) return false;
  // The division is done in double and narrowed to float once, at the end.
  value = static_cast<float>(static_cast<double>(c.raw) / Currency::kScale);
  return true;
}

std::string FloatText(float value) {
  if (!std::isfinite(value)) return "0";
  char buffer[32];
  // Seven digits hide the float's rounding error: 21.425 is held as about 21.424999 and still
  // prints as 21.425. From 10000000 upwards the text turns to exponent form, 1e+07.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

}  // namespace invoice

}  // namespace seplin
