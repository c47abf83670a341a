/*
 * Runs a form as a model that works with or without a window: it holds the registered controls and
 * menus, turns user input into event handler calls, and tells the attached view what changed.
 * Input enters through the Input methods, which check that the form can take it, move the focus
 * where needed and then raise events or change a control. Handlers run through Raise and may
 * unload the form, move the focus or disable a control, so loaded_, active_ and IsUsable() are
 * read again after them. Show, Unload and Discard share the loaded and visible flags, and a form's
 * exit from the loaded state goes through Leave.
 */
#include "platform/forms/form.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/forms/keys.hpp"
#include "platform/forms/text_edit.hpp"

namespace forms {

namespace {

// Accepts nullptr, which lets NextTabStop compare against a `from` that is not there.
bool IsOption(const Control* c) { return c != nullptr && c->Kind() == ControlKind::OptionButton; }

// Options group by container alone: two options placed directly on the form both have a null
// container and so belong together. An option is in the same group as itself, so callers that want
// the others must exclude it.
bool SameGroup(const Control* a, const Control* b) {
  return IsOption(a) && IsOption(b) && a->Container() == b->Container();
}

// Guards the casts to CaptionedControl in HasAccessKey and AccessKey, so a kind listed here must
// derive from that class. Unlike IsOption it needs a non-null control.
bool HasCaption(const Control* c) {
  switch (c->Kind()) {
    case ControlKind::Label:
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::Frame:
      return true;
    default:
      return false;
  }
}

// Changes only a to z, for example 'a' (97) to 'A' (65). Bytes of multi-byte characters pass
// through unchanged, whatever the locale.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

Form::Form(Services& ui, std::string name) : ui_(ui), name_(std::move(name)) {}

// Raises no QueryUnload or Unload. The members of a deriving class are already destroyed when this
// runs, controls among them, so nothing here may follow the pointers in controls_ or tab_order_.
Form::~Form() {
  auto& shown = ui_.shown_;
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  if (view_ != nullptr) {
    FormView* view = view_;
    // Cleared before Closed() so that a call from the view back into the form finds no view to
    // notify.
    view_ = nullptr;
    view->Closed();
  }
}

// ---- declaration ----

void Form::Register(Control& control, std::string name, int index, Control* container) {
  control.form_ = this;
  control.name_ = std::move(name);
  control.index_ = index;
  control.container_ = container;
  // The font is taken over at this moment; a later SetFont does not reach controls already
  // registered.
  control.font_ = font_;
  controls_.push_back(&control);
  // Lines and images get no place in the tab order. Labels and frames do, although they may not
  // take the focus, because AccessKey finds the control after a label by its position here.
  if (control.Kind() != ControlKind::Line && control.Kind() != ControlKind::Image) {
    tab_order_.push_back(&control);
  }
  // During construction there is normally no view yet; this serves controls added while the form
  // is on screen.
  if (view_ != nullptr) view_->ControlAdded(control);
}

Menu& Form::AddMenu(Menu& menu, std::string name, Menu* parent) {
  RegisterMenu(menu, std::move(name), -1, parent);
  return menu;
}

Menu& Form::AddMenu(ControlArray<Menu>& array, std::string name, int index, Menu* parent) {
  // Create needs the name too, so it is moved away only in the call after this one.
  Menu& menu = array.Create(name, index);
  RegisterMenu(menu, std::move(name), index, parent);
  return menu;
}

void Form::RegisterMenu(Menu& menu, std::string name, int index, Menu* parent) {
  menu.form_ = this;
  menu.name_ = std::move(name);
  menu.index_ = index;
  menu.parent_ = parent;
  // A menu without a parent is recorded in menus_ alone; a submenu is in both lists, in the order
  // declared.
  if (parent != nullptr) parent->items_.push_back(&menu);
  menus_.push_back(&menu);
  if (view_ != nullptr) view_->MenuAdded(menu);
}

Control* Form::FindControl(std::string_view displayName) const {
  for (Control* c : controls_) {
    if (c->DisplayName() == displayName) return c;
  }
  return nullptr;
}

Menu* Form::FindMenu(std::string_view displayName) const {
  for (Menu* m : menus_) {
    if (m->DisplayName() == displayName) return m;
  }
  return nullptr;
}

// The index is the final position, counted after the control has been taken out. With A, B, C, D,
// moving B to 2 leaves A, C, D and inserts at 2, giving A, C, B, D. An index of 99 is clamped to 3
// and puts B last; a negative one puts it first. Controls outside the tab order are ignored.
void Form::MoveTabIndex(Control& control, int index) {
  auto it = std::find(tab_order_.begin(), tab_order_.end(), &control);
  if (it == tab_order_.end()) return;
  tab_order_.erase(it);
  index = std::clamp(index, 0, static_cast<int>(tab_order_.size()));
  tab_order_.insert(tab_order_.begin() + index, &control);
}

// ---- properties ----

void Form::SetCaption(std::string caption) {
  // An unchanged caption causes no notice, so a handler can set it repeatedly without making the
  // view redraw.
  if (caption == caption_) return;
  caption_ = std::move(caption);
  NotifyForm(FormProp::Caption);
}

void Form::SetClientSize(int width, int height) {
  // Negative sizes become 0.
  client_width_ = std::max(0, width);
  client_height_ = std::max(0, height);
  NotifyForm(FormProp::Geometry);
}

void Form::SetPosition(int left, int top) {
  left_ = left;
  top_ = top;
  NotifyForm(FormProp::Geometry);
}

void Form::SetBackColor(OleColor color) {
  if (color == back_color_) return;
  back_color_ = color;
  NotifyForm(FormProp::Colors);
}

void Form::SetFont(const forms::Font& font) {
  font_ = font;
  NotifyForm(FormProp::Font);
}

void Form::SetIcon(std::string path) {
  icon_ = std::move(path);
  NotifyForm(FormProp::Icon);
}

// Without a view the notice is dropped and not kept for later, so a view attached afterwards has
// to read the current state from the model.
void Form::NotifyControl(Control& control, Prop prop) {
  if (view_ != nullptr) view_->ControlChanged(control, prop);
}

void Form::NotifyForm(FormProp prop) {
  if (view_ != nullptr) view_->FormChanged(prop);
}

void Form::ReportFailure(const char* what, const char* message) {
  ui_.HandlerFailed(*this, std::string(what) + ": " + message);
}

// ---- lifecycle ----

bool Form::Load() {
  if (loaded_) return true;
  loaded_ = true;
  loading_ = true;
  Raise(OnLoad, "Load");
  loading_ = false;
  return loaded_;
}

void Form::Show(ShowMode mode) {
  if (!Load()) return;
  // Showing a visible form does nothing, not even a change from modeless to modal.
  if (visible_) return;
  visible_ = true;
  modal_ = mode == ShowMode::Modal;
  // Asked before this form joins shown_, so that the owner is the form that was active until now.
  owner_ = modal_ ? ui_.ActiveForm() : nullptr;
  ui_.shown_.push_back(this);
  ui_.ShowForm(*this);
  NotifyForm(FormProp::Visible);
  RaiseActivate();
  // The Activate handler may have unloaded or hidden the form, or placed the focus itself; only an
  // untouched focus goes to the first control. Hide leaves active_ as it is, so a form shown again
  // keeps its control and gets no new GotFocus here.
  if (loaded_ && visible_ && active_ == nullptr) FocusFirst();
  if (!modal_) return;
  if (loaded_ && visible_) ui_.RunModal(*this);
  // A form that was hidden instead of unloaded fails this test and stays loaded, so the opener can
  // still read its values.
  if (loaded_ && visible_) Discard();  // a host that returned early leaves nothing open
  modal_ = false;
  // The modal state is cleared before the owner's Activate runs, because that handler may show
  // this same form again. The owner is skipped when it was unloaded or hidden in the meantime.
  Form* owner = owner_;
  owner_ = nullptr;
  if (owner != nullptr && owner->loaded_ && owner->visible_) owner->RaiseActivate();
}

void Form::RaiseActivate() { Raise(OnActivate, "Activate"); }

// The form stays loaded and keeps active_. The view hears of the change first and is then detached
// and closed, so the next Show needs a view attached anew.
void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  auto& shown = ui_.shown_;
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  NotifyForm(FormProp::Visible);
  if (view_ != nullptr) {
    FormView* view = view_;
    view_ = nullptr;
    view->Closed();
  }
}

bool Form::Unload() {
  if (!loaded_) return true;
  bool cancel = false;
  Raise(OnQueryUnload, "QueryUnload", cancel, vbFormCode);
  // A handler may have ended the form itself, for instance with Discard. The result then is true,
  // whatever it put in cancel, because the form is in fact unloaded.
  if (cancel || !loaded_) return !loaded_;
  return FinishUnload();
}

// The same path as Unload with a different unload mode, so that a handler can tell the close box
// from a call in code.
void Form::InputClose() {
  if (!loaded_) return;
  bool cancel = false;
  Raise(OnQueryUnload, "QueryUnload", cancel, vbFormControlMenu);
  if (cancel || !loaded_) return;
  FinishUnload();
}

// Handlers get `cancel` by reference, so one that throws before setting it does not stop the
// unload: Raise reports the exception and the form still closes.
bool Form::FinishUnload() {
  bool cancel = false;
  Raise(OnUnload, "Unload", cancel);
  if (cancel) return false;
  if (loaded_) Leave();
  return true;
}

void Form::Discard() {
  if (loaded_) Leave();
}

// Clears loaded_ first, since methods further up the call stack test it after their handler
// returns and stop there. Resetting moving_focus_ lets a form unloaded in the middle of a focus
// move start clean when it is loaded again.
void Form::Leave() {
  loaded_ = false;
  activated_ = false;
  active_ = nullptr;
  moving_focus_ = false;
  focus_target_ = nullptr;
  Hide();
  visible_ = false;
}

// ---- focus ----

bool Form::SetFocusTo(Control& control) {
  // A form that is not yet visible refuses the focus, so a call from OnLoad returns false and
  // changes nothing.
  if (control.form_ != this || !loaded_ || !visible_ || !control.TakesFocus() || !control.IsUsable()) {
    return false;
  }
  if (moving_focus_) {
    // A LostFocus handler sends the focus elsewhere: the move goes there.
    focus_target_ = &control;
    active_ = &control;
    return true;
  }
  if (active_ == &control) return true;
  Control* old = active_;
  // active_ already names the new control while the old one's LostFocus runs. A nested call in
  // that handler only overwrites active_ and raises nothing.
  active_ = &control;
  if (old != nullptr) {
    moving_focus_ = true;
    focus_target_ = &control;
    Raise(old->OnLostFocus, "LostFocus");
    moving_focus_ = false;
    focus_target_ = nullptr;
    if (!loaded_) return false;
  }
  // Read again because LostFocus may have redirected the move. Going from A to B with A's handler
  // choosing C, GotFocus is raised for C and B gets no event. The result is still true, so it does
  // not prove that `control` has the focus.
  Control* now = active_;
  if (now == nullptr) return false;
  if (view_ != nullptr) view_->FocusChanged(now);
  // moving_focus_ is off again here, so a SetFocus inside GotFocus runs as a full move of its own,
  // with LostFocus.
  Raise(now->OnGotFocus, "GotFocus");
  return true;
}

bool Form::LeaveInPlace() {
  Control* control = active_;
  if (!loaded_ || moving_focus_ || control == nullptr || !control->OnLeaveInPlace) return true;
  bool cancel = false;
  // Called directly and not through Raise, which would catch the exception that the command's own
  // handler is to receive.
  control->OnLeaveInPlace(cancel);
  return !cancel && loaded_;
}

Control* Form::NextTabStop(Control* from, bool forward) const {
  const int n = static_cast<int>(tab_order_.size());
  if (n == 0) return nullptr;
  // One place outside the list, so that the first step lands on index 0 going forward or on n - 1
  // going back. A `from` that is not in the tab order counts as none.
  int start = forward ? -1 : n;
  if (from != nullptr) {
    auto it = std::find(tab_order_.begin(), tab_order_.end(), from);
    if (it != tab_order_.end()) start = static_cast<int>(it - tab_order_.begin());
  }
  for (int step = 1; step <= n; ++step) {
    int i = forward ? start + step : start - step;
    // Adding n before the second remainder keeps the index in range going backward: with n = 3,
    // one step back from 0 gives -1, then -1 + 3 = 2.
    i = ((i % n) + n) % n;
    Control* c = tab_order_[static_cast<std::size_t>(i)];
    // `from` itself is passed over, so the result is nullptr when it is the only stop.
    if (c == from || !c->TakesFocus() || !c->IsUsable() || !c->TabStop()) continue;
    if (IsOption(c)) {
      // An option group is one stop: Tab leaves it, and enters it at its set
      // button when it has one.
      if (SameGroup(c, from)) continue;
      // An unset option is skipped only when a usable option of its group is set. In a group with
      // none set, Tab enters at the first button it reaches, which going backward is the last one.
      if (!static_cast<OptionButton*>(c)->Value()) {
        const bool groupHasSet = std::any_of(controls_.begin(), controls_.end(), [c](Control* o) {
          return SameGroup(o, c) && o->IsUsable() && static_cast<OptionButton*>(o)->Value();
        });
        if (groupHasSet) continue;
      }
    }
    return c;
  }
  return nullptr;
}

void Form::FocusFirst() {
  Control* first = NextTabStop(nullptr, true);
  // With no tab stop at all, the first control that can take the focus gets it even though its
  // TabStop is off.
  if (first == nullptr) {
    for (Control* c : tab_order_) {
      if (c->TakesFocus() && c->IsUsable()) {
        first = c;
        break;
      }
    }
  }
  if (first != nullptr) SetFocusTo(*first);
}

// ---- keys ----

void Form::InputKeyStroke(int16_t keyCode, int16_t shift, int16_t keyAscii) {
  if (!loaded_ || !visible_) return;
  Control* target = active_;
  // Shift does not count against a plain key, which is what lets Shift+Tab through to the backward
  // move.
  const bool plain = (shift & (vbCtrlMask | vbAltMask)) == 0;

  // Keys the platform handled before any key event.
  if (Menu* menu = FindShortcut(keyCode, shift)) {
    InputMenu(*menu);
    return;
  }
  if (keyCode == vbKeyTab && plain) {
    // Tab is used up even when there is no other stop to go to.
    if (Control* next = NextTabStop(active_, (shift & vbShiftMask) == 0)) SetFocusTo(*next);
    return;
  }
  if (keyCode == vbKeyReturn && plain) {
    // A focused button wins over the default button. When neither exists, Enter goes on as an
    // ordinary key and reaches KeyDown and KeyPress.
    if (target != nullptr && target->Kind() == ControlKind::CommandButton && target->IsUsable()) {
      ClickButton(static_cast<CommandButton&>(*target));
      return;
    }
    if (CommandButton* button = FindButton(true)) {
      ClickButton(*button);
      return;
    }
  }
  if (keyCode == vbKeyEscape && plain) {
    if (CommandButton* button = FindButton(false)) {
      ClickButton(*button);
      return;
    }
  }

  // KeyDown: the form first (key preview), then the control that has the focus.
  int16_t code = keyCode;
  // Without key preview the form still gets the key when no control has the focus. Setting the
  // code to 0 here also keeps it from the control's KeyDown.
  if (key_preview_ || target == nullptr) Raise(OnKeyDown, "KeyDown", code, shift);
  if (!loaded_) return;
  // Tested after the form's handler, which may have disabled the control.
  const bool targetLive = target != nullptr && target->IsUsable();
  if (code != 0 && targetLive) Raise(target->OnKeyDown, "KeyDown", code, shift);
  if (!loaded_) return;
  // Called without a target too, because access keys work when no control has the focus.
  if (code != 0) KeyAction(targetLive ? target : nullptr, code, shift);
  if (!loaded_) return;

  // KeyPress: to the control that had KeyDown, whatever KeyDown did.
  if (keyAscii != 0) CharAction(target, keyAscii);
}

void Form::InputText(std::string_view utf8) {
  std::size_t pos = 0;
  // active_ is read for each character, since a KeyPress handler may move the focus between two of
  // them. If the form is unloaded or hidden on the way, the rest of the text is dropped.
  while (pos < utf8.size() && loaded_ && visible_) {
    const std::string_view ch = NextChar(utf8, pos);
    pos += ch.size();
    int16_t keyAscii = 0;
    // A character without a CP932 form cannot be typed into this system.
    if (!CharToKeyAscii(ch, keyAscii)) continue;
    CharAction(active_, keyAscii);
  }
}

void Form::CharAction(Control* target, int16_t keyAscii) {
  // Both handlers change this one copy, so a form handler that turns 97 into 65 makes the control
  // see and type 'A'.
  int16_t k = keyAscii;
  if (key_preview_ || target == nullptr) Raise(OnKeyPress, "KeyPress", k);
  if (k == 0 || !loaded_) return;
  if (target == nullptr || target->form_ != this || !target->IsUsable()) return;
  Raise(target->OnKeyPress, "KeyPress", k);
  if (k == 0 || !loaded_) return;

  switch (target->Kind()) {
    case ControlKind::TextBox:
      TextEdit(*this, static_cast<TextBox&>(*target)).Char(k);
      break;
    case ControlKind::CommandButton:
      if (k == ' ') ClickButton(static_cast<CommandButton&>(*target));
      break;
    case ControlKind::CheckBox:
      if (k == ' ') {
        auto& box = static_cast<CheckBox&>(*target);
        // Any value other than vbChecked becomes vbChecked.
        box.SetValue(box.Value() == vbChecked ? vbUnchecked : vbChecked);
      }
      break;
    case ControlKind::OptionButton:
      if (k == ' ') static_cast<OptionButton&>(*target).SetValue(true);
      break;
    case ControlKind::ListBox:
    case ControlKind::ComboBox: {
      auto& list = static_cast<ListControl&>(*target);
      if (k == ' ' && target->Kind() == ControlKind::ListBox) {
        auto& box = static_cast<ListBox&>(list);
        if (box.GetStyle() == ListBox::Style::Checkbox) {
          if (box.ListIndex() >= 0) box.SetSelected(box.ListIndex(), !box.Selected(box.ListIndex()));
          // Leaves the whole case: in a check-box list the space bar toggles the current entry, or
          // does nothing without one, and is not used as a search character.
          break;
        }
      }
      // A typed character moves to the next entry that starts with it.
      const std::string ch = KeyAsciiToChar(k);
      if (ch.empty() || static_cast<unsigned char>(ch[0]) < 0x20 || list.ListCount() == 0) break;
      const int n = list.ListCount();
      for (int step = 1; step <= n; ++step) {
        // Starts after the current entry and wraps, reaching that entry last. With four entries
        // and ListIndex 2 the order is 3, 0, 1, 2; with ListIndex -1 it starts at 0.
        const int i = (list.ListIndex() + step + n) % n;
        const std::string item = list.List(i);
        if (item.size() >= ch.size() &&
            std::equal(ch.begin(), ch.end(), item.begin(), [](char a, char b) { return UpperAscii(a) == UpperAscii(b); })) {
          list.SetListIndex(i);
          break;
        }
      }
      break;
    }
    default:
      break;
  }
}

// Carries out the key's own action after the KeyDown handlers have let it through. True means the
// key was one the control reacts to, even if nothing moved, as with Down on the last entry.
bool Form::KeyAction(Control* target, int16_t keyCode, int16_t shift) {
  if ((shift & vbAltMask) != 0 && (shift & vbCtrlMask) == 0) {
    // Letter and digit key codes equal the ASCII codes of 'A' to 'Z' and '0' to '9', so the code
    // can serve as the character. With Alt held these keys do not reach the control, even when no
    // caption matches.
    if ((keyCode >= vbKey0 && keyCode <= vbKey0 + 9) || (keyCode >= vbKeyA && keyCode < vbKeyA + 26)) {
      return AccessKey(static_cast<char>(keyCode));
    }
  }
  if (target == nullptr) return false;
  const bool forwardKey = keyCode == vbKeyDown || keyCode == vbKeyRight;
  const bool backKey = keyCode == vbKeyUp || keyCode == vbKeyLeft;
  switch (target->Kind()) {
    case ControlKind::TextBox:
      TextEdit(*this, static_cast<TextBox&>(*target)).Key(keyCode, shift);
      return true;
    case ControlKind::ListBox:
    case ControlKind::ComboBox: {
      auto& list = static_cast<ListControl&>(*target);
      const int n = list.ListCount();
      if (n == 0) return false;
      int i = list.ListIndex();
      // A list box moves by one less than Height() / 240, but at least by 1: a height of 1215
      // gives 5 - 1 = 4, and a height of 300 gives 1 - 1 = 0, raised to 1. A combo box moves by
      // one entry.
      const int page = target->Kind() == ControlKind::ListBox ? std::max(1, target->Height() / 240 - 1) : 1;
      switch (keyCode) {
        case vbKeyUp:
        // With no current entry (-1), either arrow goes to entry 0 instead of moving from it. The
        // page keys count -1 as 0, so with ten entries and a page of 4, PageDown goes to 4.
        case vbKeyLeft: i = i < 0 ? 0 : std::max(0, i - 1); break;
        case vbKeyDown:
        case vbKeyRight: i = i < 0 ? 0 : std::min(n - 1, i + 1); break;
        case vbKeyHome: i = 0; break;
        case vbKeyEnd: i = n - 1; break;
        case vbKeyPageUp: i = std::max(0, (i < 0 ? 0 : i) - page); break;
        case vbKeyPageDown: i = std::min(n - 1, (i < 0 ? 0 : i) + page); break;
        default: return false;
      }
      // No change is made at the ends of the list, so holding an arrow key there does not set the
      // same entry again and again.
      if (i != list.ListIndex()) list.SetListIndex(i);
      return true;
    }
    case ControlKind::OptionButton:
      if (forwardKey || backKey) {
        ArrowInGroup(static_cast<OptionButton&>(*target), forwardKey);
        return true;
      }
      return false;
    case ControlKind::ScrollBar: {
      auto& bar = static_cast<ScrollBar&>(*target);
      switch (keyCode) {
        case vbKeyUp:
        case vbKeyLeft: bar.InputStep(-bar.SmallChange()); return true;
        case vbKeyDown:
        case vbKeyRight: bar.InputStep(bar.SmallChange()); return true;
        case vbKeyPageUp: bar.InputStep(-bar.LargeChange()); return true;
        case vbKeyPageDown: bar.InputStep(bar.LargeChange()); return true;
        case vbKeyHome: bar.SetValue(bar.Min()); return true;
        case vbKeyEnd: bar.SetValue(bar.Max()); return true;
        default: return false;
      }
    }
    case ControlKind::TabStrip: {
      auto& tabs = static_cast<TabStrip&>(*target);
      // Tabs count from 1, and the arrows stop at the first and last tab without wrapping.
      if (keyCode == vbKeyLeft && tabs.SelectedIndex() > 1) tabs.SetSelectedIndex(tabs.SelectedIndex() - 1);
      if (keyCode == vbKeyRight && tabs.SelectedIndex() < tabs.TabCount()) tabs.SetSelectedIndex(tabs.SelectedIndex() + 1);
      return keyCode == vbKeyLeft || keyCode == vbKeyRight;
    }
    default:
      return false;
  }
}

void Form::ClickButton(CommandButton& button) {
  if (button.IsUsable()) Raise(button.OnClick, "Click");
}

// The first match in declaration order wins. An unusable button is passed over, so Enter or Esc
// can fall to a later one with the same property.
CommandButton* Form::FindButton(bool isDefault) const {
  for (Control* c : controls_) {
    if (c->Kind() != ControlKind::CommandButton || !c->IsUsable()) continue;
    auto* button = static_cast<CommandButton*>(c);
    if (isDefault ? button->Default() : button->Cancel()) return button;
  }
  return nullptr;
}

Menu* Form::FindShortcut(int16_t keyCode, int16_t shift) const {
  if (keyCode == 0) return nullptr;
  // Other bits in `shift` are masked out so that they cannot spoil the comparison. A key code of 0
  // stands for a menu without a shortcut, hence the tests against it.
  const Shortcut pressed{keyCode, static_cast<int16_t>(shift & (vbShiftMask | vbCtrlMask | vbAltMask))};
  for (Menu* m : menus_) {
    if (m->Shortcut().keyCode != 0 && m->Shortcut() == pressed && m->IsUsable()) return m;
  }
  return nullptr;
}

// Uses the same filter as AccessKey without acting on the match; the two must be changed together
// or the answer no longer fits what the key does.
bool Form::HasAccessKey(char key) const {
  key = UpperAscii(key);
  for (Control* c : tab_order_) {
    if (!HasCaption(c) || !c->IsUsable()) continue;
    if (AccessKeyOf(static_cast<CaptionedControl*>(c)->Caption()) == key) return true;
  }
  return false;
}

bool Form::AccessKey(char key) {
  key = UpperAscii(key);
  const int n = static_cast<int>(tab_order_.size());
  int start = -1;
  if (active_ != nullptr) {
    auto it = std::find(tab_order_.begin(), tab_order_.end(), active_);
    if (it != tab_order_.end()) start = static_cast<int>(it - tab_order_.begin());
  }
  for (int step = 1; step <= n; ++step) {
    // The search begins after the focused control and wraps, so of two captions with the same
    // letter the one following the focus is found first. Without a focus, start is -1 and the
    // first step gives index 0.
    const int i = (start + step + n) % n;
    Control* c = tab_order_[static_cast<std::size_t>(i)];
    if (!HasCaption(c) || !c->IsUsable()) continue;
    if (AccessKeyOf(static_cast<CaptionedControl*>(c)->Caption()) != key) continue;
    switch (c->Kind()) {
      case ControlKind::CommandButton:
        ClickButton(static_cast<CommandButton&>(*c));
        break;
      case ControlKind::CheckBox: {
        auto& box = static_cast<CheckBox&>(*c);
        box.SetValue(box.Value() == vbChecked ? vbUnchecked : vbChecked);
        break;
      }
      case ControlKind::OptionButton:
        static_cast<OptionButton&>(*c).SetValue(true);
        break;
      default:
        // A label or frame hands the focus to the next control in tab order.
        for (int next = 1; next < n; ++next) {
          Control* target = tab_order_[static_cast<std::size_t>((i + next) % n)];
          if (target->TakesFocus() && target->IsUsable()) {
            SetFocusTo(*target);
            break;
          }
        }
        break;
    }
    return true;
  }
  return false;
}

// Unusable options are cleared as well, unlike in ArrowInGroup, so a disabled button cannot stay
// set beside the new one.
void Form::ClearOtherOptions(OptionButton& option) {
  for (Control* c : controls_) {
    if (c != &option && SameGroup(c, &option)) static_cast<OptionButton*>(c)->SetValueRaw(false);
  }
}

void Form::ArrowInGroup(OptionButton& option, bool forward) {
  std::vector<OptionButton*> group;
  for (Control* c : tab_order_) {
    if (SameGroup(c, &option) && c->IsUsable()) group.push_back(static_cast<OptionButton*>(c));
  }
  auto it = std::find(group.begin(), group.end(), &option);
  if (group.size() < 2 || it == group.end()) return;
  const int n = static_cast<int>(group.size());
  const int i = static_cast<int>(it - group.begin());
  // Wraps at both ends: in a group of three, forward from 2 gives (2 + 1 + 3) % 3 = 0 and back
  // from 0 gives (0 - 1 + 3) % 3 = 2.
  OptionButton* next = group[static_cast<std::size_t>((i + (forward ? 1 : -1) + n) % n)];
  // The focus moves first, and the option is set only if the move was accepted and its handlers
  // left the form loaded.
  if (SetFocusTo(*next) && loaded_) next->SetValue(true);
}

// ---- mouse and other input ----

bool Form::FocusForClick(Control& control) {
  if (active_ == &control) return true;
  Control* old = active_;
  SetFocusTo(control);
  if (!loaded_ || !control.IsUsable()) return false;
  // The control that had the focus kept it (its LostFocus took it back):
  // the click does not happen.
  return old == nullptr || active_ != old;
}

void Form::InputClick(Control& control) {
  if (!loaded_ || !visible_ || control.form_ != this || !control.IsUsable()) return;
  // Controls that take no focus, such as labels, get their Click without a LostFocus elsewhere.
  if (control.TakesFocus() && !FocusForClick(control)) return;
  switch (control.Kind()) {
    case ControlKind::CheckBox: {
      auto& box = static_cast<CheckBox&>(control);
      box.SetValue(box.Value() == vbChecked ? vbUnchecked : vbChecked);
      break;
    }
    case ControlKind::OptionButton: {
      auto& option = static_cast<OptionButton&>(control);
      // A set option has no value left to change, so its Click is raised directly.
      if (option.Value()) {
        Raise(option.OnClick, "Click");
      } else {
        option.SetValue(true);
      }
      break;
    }
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::TabStrip:
      break;  // their clicks come with an entry or a tab
    default:
      Raise(control.OnClick, "Click");
      break;
  }
}

void Form::InputDblClick(Control& control) {
  if (!loaded_ || !visible_ || control.form_ != this || !control.IsUsable()) return;
  Raise(control.OnDblClick, "DblClick");
}

void Form::InputFormClick() {
  if (loaded_ && visible_) Raise(OnClick, "Click");
}

void Form::InputFormDblClick() {
  if (loaded_ && visible_) Raise(OnDblClick, "DblClick");
}

void Form::InputClickItem(ListControl& list, int index) {
  if (!loaded_ || !visible_ || list.form_ != this || !list.IsUsable()) return;
  if (!FocusForClick(list)) return;
  // The index is checked after the focus move, because a LostFocus or GotFocus handler may have
  // refilled the list.
  if (index >= 0 && index < list.ListCount()) list.SetListIndex(index);
}

void Form::InputScroll(ScrollBar& bar, int delta) {
  if (!loaded_ || !visible_ || bar.form_ != this || !bar.IsUsable()) return;
  if (!FocusForClick(bar)) return;
  bar.InputStep(delta);
}

void Form::InputDblClickItem(ListBox& list, int index) {
  if (!loaded_ || !visible_ || list.form_ != this || !list.IsUsable()) return;
  InputClickItem(list, index);
  // The click may have run handlers, so everything is tested again. DblClick also requires that
  // the list still has the focus.
  if (loaded_ && list.IsUsable() && active_ == &list && index >= 0 && index < list.ListCount()) Raise(list.OnDblClick, "DblClick");
}

void Form::InputCheckItem(ListBox& list, int index) {
  if (!loaded_ || !visible_ || list.form_ != this || !list.IsUsable()) return;
  if (index < 0 || index >= list.ListCount()) return;
  if (!FocusForClick(list)) return;
  // The mark changes before the entry becomes current, so a handler run by the toggle still sees
  // the previous ListIndex.
  if (list.GetStyle() == ListBox::Style::Checkbox) list.SetSelected(index, !list.Selected(index));
  if (loaded_) list.SetListIndex(index);
}

void Form::InputSelectTab(TabStrip& tabs, int index) {
  if (!loaded_ || !visible_ || tabs.form_ != this || !tabs.IsUsable()) return;
  // Tab numbers run from 1 to TabCount(), unlike list entries, which start at 0.
  if (index < 1 || index > tabs.TabCount()) return;
  if (!FocusForClick(tabs)) return;
  tabs.SetSelectedIndex(index);
}

void Form::InputMenu(Menu& menu) {
  if (!loaded_ || !visible_ || menu.form_ != this || !menu.IsUsable() || menu.IsSeparator()) return;
  Raise(menu.OnClick, "Click");
}

void Form::InputFocus(Control& control) {
  if (!loaded_ || !visible_ || control.form_ != this) return;
  SetFocusTo(control);
}

void Form::InputSelection(TextBox& box, int start, int length) {
  if (box.form_ != this) return;
  box.SetSelectionRaw(start, length);
}

void Form::InputPaste(TextBox& box, std::string_view text) {
  if (box.form_ == this) TextEdit(*this, box).Paste(text);
}

void Form::InputCut(TextBox& box) {
  if (box.form_ == this) TextEdit(*this, box).Cut();
}

void Form::InputUndo(TextBox& box) {
  if (box.form_ == this) TextEdit(*this, box).Undo();
}

void Form::InputFilesDropped(TextBox& box, const std::vector<std::string>& paths) {
  // The focus does not move, and the form does nothing with the paths itself; what happens to them
  // is up to the handler.
  if (box.form_ != this || !loaded_ || !box.IsUsable() || !box.AcceptsFileDrop() || paths.empty()) return;
  Raise(box.OnFilesDropped, "OLEDragDrop", paths);
}

}  // namespace forms
