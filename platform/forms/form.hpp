// A form: its controls and menus, its lifecycle (Load, Activate, QueryUnload,
// Unload, modal show), the focus manager and the user's input.
//
// A form of the suite is a class deriving from Form. Its constructor declares
// the controls (Add), sets their design properties and connects their events
// to its handlers; nothing else happens there:
//
//   SFrm_CodeInput::SFrm_CodeInput(forms::Services& ui) : Form(ui, "SFrm_CodeInput") {
//     SetCaption("得意先№入力");
//     SetClientSize(3450, 1335);
//     SetKeyPreview(true);
//     Add(Text1, "Text1").Move(180, 390, 975, 315);
//     Text1.SetToolTipText("得意先№を入力します。");
//     Add(Command1, "Command1", 0).Move(120, 840, 1575, 375);
//     OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
//     Text1.OnKeyDown = [this](int16_t& k, int16_t s) { Text1_KeyDown(k, s); };
//     for (int i : Command1.Indexes()) Command1[i].OnClick = [this, i] { Command1_Click(i); };
//   }
//
// The opener shows it: `SFrm_CodeInput dlg(ui); dlg.Show(forms::vbModal);`
// returns once the dialog has unloaded.
//
// Event orders (the platform's):
// - Keys: Form KeyDown (KeyPreview) -> the focused control's KeyDown (KeyCode
//   by reference; 0 stops the key's own action, such as a caret move) ->
//   Form KeyPress (KeyPreview) -> the control's KeyPress (KeyAscii by
//   reference; 0 drops the character) -> the edit -> Change. KeyPress goes to
//   the control that received KeyDown, even when KeyDown moved the focus, and
//   a KeyCode of 0 does not stop the character.
// - Tab and Shift+Tab move the focus without key events. Enter on a focused
//   button, Enter with a default button and Esc with a cancel button click
//   that button without key events; menu shortcuts click their item without
//   key events and without a focus move; Alt with an access key clicks a
//   button (no focus move) or moves the focus to the control after a label.
// - A focus move runs LostFocus of the old control to its end, then GotFocus
//   of the new one, before SetFocus returns. A mouse click on a control that
//   takes the focus moves it first (LostFocus, GotFocus, Click); when the
//   old control's LostFocus takes the focus back, the click does nothing.
// - Load -> first show -> Activate -> GotFocus of the first control in tab
//   order. When a modal form unloads, its owner gets Activate again.
// - A modal form or a message box raises no focus events on the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <exception>

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/menu.hpp"
#include "platform/forms/services.hpp"

namespace forms {

enum class ShowMode { Modeless = 0, Modal = 1 };
inline constexpr ShowMode vbModeless = ShowMode::Modeless;
inline constexpr ShowMode vbModal = ShowMode::Modal;

enum class FormProp { Caption, Geometry, Visible, Colors, Icon, Font };

// The view of a form (the Qt binding): told of every change of the model.
class FormView {
 public:
  virtual ~FormView() = default;
  virtual void ControlChanged(Control& control, Prop prop) = 0;
  virtual void ControlAdded(Control& control) = 0;
  virtual void MenuChanged(Menu& menu) = 0;
  virtual void MenuAdded(Menu& menu) = 0;
  virtual void FormChanged(FormProp prop) = 0;
  virtual void FocusChanged(Control* control) = 0;
  // The form was unloaded or hidden: the window goes.
  virtual void Closed() = 0;
};

class Form {
 public:
  Form(Services& ui, std::string name);
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form();

  Services& Ui() const { return ui_; }
  const std::string& Name() const { return name_; }

  // Declaring controls and menus (in the constructor; Add later creates a
  // control at run time, as Load of a control array element did). A new
  // control takes the next tab index. `container` is a Frame or PictureBox.
  template <class T>
  T& Add(T& control, std::string name, Control* container = nullptr) {
    Register(control, std::move(name), -1, container);
    return control;
  }
  template <class T>
  T& Add(ControlArray<T>& array, std::string name, int index, Control* container = nullptr) {
    T& control = array.Create(name, index);
    Register(control, std::move(name), index, container);
    return control;
  }
  Menu& AddMenu(Menu& menu, std::string name, Menu* parent = nullptr);
  Menu& AddMenu(ControlArray<Menu>& array, std::string name, int index, Menu* parent = nullptr);

  // Every control in the order declared, and the menus likewise.
  const std::vector<Control*>& Controls() const { return controls_; }
  const std::vector<Menu*>& Menus() const { return menus_; }
  // By display name ("Text1", "Command1(0)"); nullptr when absent.
  Control* FindControl(std::string_view displayName) const;
  Menu* FindMenu(std::string_view displayName) const;
  // Controls in tab order.
  const std::vector<Control*>& TabOrder() const { return tab_order_; }

  // Form properties.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool KeyPreview() const { return key_preview_; }
  void SetKeyPreview(bool preview) { key_preview_ = preview; }
  // Inner size (without border, title and menu bar), in twips.
  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  void SetPosition(int left, int top);
  FormBorder BorderStyle() const { return border_; }
  // A fixed dialog border also takes away the minimise and maximise buttons
  // and the taskbar entry, as the form designer did; set them after it to
  // differ.
  void SetBorderStyle(FormBorder border) {
    border_ = border;
    if (border == FormBorder::FixedDialog) min_button_ = max_button_ = show_in_taskbar_ = false;
  }
  bool MinButton() const { return min_button_; }
  void SetMinButton(bool on) { min_button_ = on; }
  bool MaxButton() const { return max_button_; }
  void SetMaxButton(bool on) { max_button_ = on; }
  bool ControlBox() const { return control_box_; }
  void SetControlBox(bool on) { control_box_ = on; }
  bool ShowInTaskbar() const { return show_in_taskbar_; }
  void SetShowInTaskbar(bool on) { show_in_taskbar_ = on; }
  forms::StartUpPosition StartUpPosition() const { return start_position_; }
  void SetStartUpPosition(forms::StartUpPosition position) { start_position_ = position; }
  OleColor BackColor() const { return back_color_; }
  void SetBackColor(OleColor color);
  // The font new controls start with.
  const forms::Font& Font() const { return font_; }
  void SetFont(const forms::Font& font);
  // Picture file of the window icon; empty = the program's default.
  const std::string& Icon() const { return icon_; }
  void SetIcon(std::string path);

  // Lifecycle.
  // Raises Load once; false when the form is not loaded afterwards (it
  // unloaded itself in Load).
  bool Load();
  // Shows the form (loading it first). Modal: runs it until it unloads or
  // hides, then returns to the caller with the owner's focus untouched.
  void Show(ShowMode mode = ShowMode::Modeless);
  void Hide();
  // QueryUnload and Unload from code; false when a handler cancelled.
  bool Unload();
  bool IsLoaded() const { return loaded_; }
  bool IsVisible() const { return visible_; }
  bool IsModal() const { return modal_; }
  // The form that showed this one modally.
  Form* Owner() const { return owner_; }
  // Ends the form without its QueryUnload and Unload handlers (a host that
  // must close it, a test script that left it open).
  void Discard();

  // Focus.
  Control* ActiveControl() const { return active_; }
  // See Control::SetFocus.
  bool SetFocusTo(Control& control);
  // The next (or previous) control in tab order that takes the focus by Tab,
  // from `from` (nullptr: from the start).
  Control* NextTabStop(Control* from, bool forward) const;
  // The first step of a command that a key, a menu item or Enter starts
  // while a control has the focus (a write, a print): raises that control's
  // OnLeaveInPlace once, so that the command sees, stores and prints the
  // value that leaving the control shows. The focus stays where it is: no
  // LostFocus, no GotFocus (the handler's SetFocus of its own control does
  // nothing). Nothing is raised, and true, when no control has the focus,
  // when it has no such handler (a button: a click has left the box
  // already), or while a focus move runs (the control is being left
  // anyway). False when the handler cancelled or unloaded the form: the
  // command stops there. An exception passes to the caller, the command's
  // own handler.
  bool LeaveInPlace();

  // Events of the form.
  std::function<void()> OnLoad;
  std::function<void()> OnActivate;
  std::function<void(bool& cancel, int16_t unloadMode)> OnQueryUnload;
  std::function<void(bool& cancel)> OnUnload;
  std::function<void(int16_t& keyCode, int16_t shift)> OnKeyDown;
  std::function<void(int16_t& keyAscii)> OnKeyPress;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  // The user's input (from the view or from a test's forms::User). Each call
  // is one action of the user and raises its events in the platform's order.
  // A key stroke: KeyDown, then the character it types (0 for none) as KeyPress.
  void InputKeyStroke(int16_t keyCode, int16_t shift, int16_t keyAscii);
  // Characters committed by an input method: one KeyPress each.
  void InputText(std::string_view utf8);
  // Mouse click on a control: focus (when it takes it), then Click.
  void InputClick(Control& control);
  // The second click of a double click (its first click came as InputClick):
  // DblClick.
  void InputDblClick(Control& control);
  // Clicks on the form itself, outside its controls.
  void InputFormClick();
  void InputFormDblClick();
  // Mouse click on a list or combo entry: focus, current entry, Click.
  void InputClickItem(ListControl& list, int index);
  // A click on a scroll bar's arrow or track: the focus, then a step of `delta`.
  void InputScroll(ScrollBar& bar, int delta);
  // Double click on a list entry: its click, then DblClick.
  void InputDblClickItem(ListBox& list, int index);
  // Click on a check mark of a check-box list: focus, check toggled (ItemCheck).
  void InputCheckItem(ListBox& list, int index);
  void InputSelectTab(TabStrip& tabs, int index);
  void InputMenu(Menu& menu);
  // The window's close box: QueryUnload (vbFormControlMenu), Unload.
  void InputClose();
  // The user moved the focus into a control (mouse) without clicking it.
  void InputFocus(Control& control);
  // The user moved the caret or selection with the mouse (no events).
  void InputSelection(TextBox& box, int start, int length);
  // Paste, cut and delete through a context menu (and the middle button's
  // paste): the edit and Change, no keys. A paste keeps what the box's
  // character kind lets through (TextEdit::Paste); "" deletes the selection.
  void InputPaste(TextBox& box, std::string_view text);
  void InputCut(TextBox& box);
  // The box menu's 元に戻す: the last edit undone (TextEdit::Undo).
  void InputUndo(TextBox& box);
  void InputFilesDropped(TextBox& box, const std::vector<std::string>& paths);
  // True when Alt with this key would act on a control (an access key).
  bool HasAccessKey(char key) const;

  // The view (Qt binding) attached by the host; nullptr when headless.
  FormView* View() const { return view_; }
  void AttachView(FormView* view) { view_ = view; }

  // Runs an event handler with the model's safety net: an exception ends the
  // handler and is reported to Services::HandlerFailed.
  template <class F, class... A>
  void Raise(const F& handler, const char* what, A&&... args) {
    if (!handler) return;
    try {
      handler(std::forward<A>(args)...);
    } catch (const std::exception& e) {
      ReportFailure(what, e.what());
    } catch (...) {
      ReportFailure(what, "unknown exception");
    }
  }

 private:
  friend class Control;
  friend class Menu;
  friend class Label;
  friend class OptionButton;

  void Register(Control& control, std::string name, int index, Control* container);
  void RegisterMenu(Menu& menu, std::string name, int index, Menu* parent);
  void ReportFailure(const char* what, const char* message);
  void NotifyControl(Control& control, Prop prop);
  void NotifyForm(FormProp prop);
  void MoveTabIndex(Control& control, int index);
  void FocusFirst();
  void RaiseActivate();
  bool FinishUnload();
  void Leave();
  bool KeyAction(Control* target, int16_t keyCode, int16_t shift);
  void CharAction(Control* target, int16_t keyAscii);
  void ClickButton(CommandButton& button);
  // The focus move of a mouse click on `control`; false when the click is to
  // do nothing more (the form unloaded, the control became unusable, or the
  // control that had the focus kept it).
  bool FocusForClick(Control& control);
  bool AccessKey(char key);
  CommandButton* FindButton(bool isDefault) const;
  Menu* FindShortcut(int16_t keyCode, int16_t shift) const;
  void ClearOtherOptions(OptionButton& option);
  void ArrowInGroup(OptionButton& option, bool forward);

  Services& ui_;
  std::string name_;
  std::vector<Control*> controls_;
  std::vector<Control*> tab_order_;
  std::vector<Menu*> menus_;
  FormView* view_ = nullptr;

  std::string caption_;
  bool key_preview_ = false;
  int client_width_ = 4680;
  int client_height_ = 3195;
  int left_ = 0;
  int top_ = 0;
  FormBorder border_ = FormBorder::Sizable;
  bool min_button_ = true;
  bool max_button_ = true;
  bool control_box_ = true;
  bool show_in_taskbar_ = true;
  forms::StartUpPosition start_position_ = forms::StartUpPosition::WindowsDefault;
  OleColor back_color_ = vbButtonFace;
  forms::Font font_;
  std::string icon_;

  bool loaded_ = false;
  bool loading_ = false;
  bool visible_ = false;
  bool modal_ = false;
  bool activated_ = false;
  Form* owner_ = nullptr;
  Control* active_ = nullptr;
  // A focus move in progress: LostFocus of the old control is running.
  bool moving_focus_ = false;
  Control* focus_target_ = nullptr;
};

}  // namespace forms
