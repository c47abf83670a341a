#include "apps/invoice/settings/settings_form.hpp"

#include <cmath>
#include <cstdio>

#include "common/data/fkeys.hpp"
#include "common/focus/focus.hpp"
#include "common/text/text_helpers.hpp"
#include "platform/forms/keys.hpp"

namespace invoice {

void CutBoxToBytes(forms::TextBox& box, int32_t bytes, bool& guard) {
  if (guard) return;
  std::string cut;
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

std::string FloatText(float value) {
  if (!std::isfinite(value)) return "0";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
  return buffer;
}

SettingsKey SettingsKeyOf(int16_t keyCode) {
  static constexpr int kOrder[] = {fkey::kDelete, fkey::kList, fkey::kPrint, fkey::kRegister,
                                   fkey::kSearch, fkey::kPrevious, fkey::kNext, fkey::kClose};
  switch (Fnc_FKeySlotOf(keyCode, kOrder)) {
    case fkey::kRegister: return SettingsKey::Register;
    case fkey::kClose: return SettingsKey::Back;
    default: return SettingsKey::None;
  }
}

}  // namespace invoice
