// Menu items of a form: top-level menus and their items, with captions that
// carry access keys ("登録(&W)"), shortcuts such as Ctrl+W, separators (caption
// "-"), and the Visible, Enabled and Checked states.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {

class Form;

// A shortcut key: a key code with its shift state (Ctrl+W = {'W', vbCtrlMask}).
struct Shortcut {
  int16_t keyCode = 0;
  int16_t shift = 0;
  bool operator==(const Shortcut&) const = default;
};
Shortcut Ctrl(char letter);

class Menu {
 public:
  Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  std::string DisplayName() const;
  Form* Parent() const { return form_; }
  // The menu this item belongs to; nullptr for a menu of the menu bar.
  Menu* ParentMenu() const { return parent_; }
  const std::vector<Menu*>& Items() const { return items_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool IsSeparator() const { return caption_ == "-"; }
  forms::Shortcut Shortcut() const { return shortcut_; }
  void SetShortcut(forms::Shortcut shortcut);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Visible and enabled together with every menu above it.
  bool IsUsable() const;

  std::function<void()> OnClick;

 private:
  friend class Form;
  void Changed();

  Form* form_ = nullptr;
  Menu* parent_ = nullptr;
  std::vector<Menu*> items_;
  std::string name_;
  int index_ = -1;
  std::string caption_;
  forms::Shortcut shortcut_;
  bool visible_ = true;
  bool enabled_ = true;
  bool checked_ = false;
};

}  // namespace forms
