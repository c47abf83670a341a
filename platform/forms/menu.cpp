/*
 * Holds the state of menu items and reports changes to the form's view. Each setter returns early
 * on an unchanged value; otherwise it stores the value and calls Changed.
 */
#include "platform/forms/menu.hpp"

#include "platform/forms/form.hpp"

namespace forms {

// Upper-cases the letter because letter key codes are the capitals' codes.
Shortcut Ctrl(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
  return Shortcut{static_cast<int16_t>(letter), vbCtrlMask};
}

std::string Menu::DisplayName() const {
  // A negative index means no index; index 2 appends "(2)".
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

void Menu::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed();
}

void Menu::SetShortcut(forms::Shortcut shortcut) {
  if (shortcut == shortcut_) return;
  shortcut_ = shortcut;
  Changed();
}

void Menu::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed();
}

void Menu::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed();
}

void Menu::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed();
}

bool Menu::IsUsable() const {
  for (const Menu* m = this; m != nullptr; m = m->parent_) {
    if (!m->visible_ || !m->enabled_) return false;
  }
  return true;
}

// An item without a form, or a form without a view, keeps the new state silently.
void Menu::Changed() {
  if (form_ != nullptr && form_->View() != nullptr) form_->View()->MenuChanged(*this);
}

}  // namespace forms
