// The base of every control of a form: name and array index, place in twips,
// visibility, enabled state, colours, font, tab order, tooltip and the events
// that every control kind can raise.
//
// Properties are read with Name() and written with SetName(). Writing a
// property tells the form's view (if one is attached) and raises the events the
// platform raised for that write; events are raised only while the form is
// loaded, so the constructor of a form sets up its controls silently.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/forms/types.hpp"

namespace forms {

class Form;

enum class ControlKind {
  TextBox,
  Label,
  CommandButton,
  CheckBox,
  OptionButton,
  ListBox,
  ComboBox,
  Frame,
  PictureBox,
  Image,
  Line,
  TabStrip,
  StatusBar,
  ProgressBar,
  ScrollBar,
};

// What changed, for the view.
enum class Prop {
  Geometry,
  Visible,
  Enabled,
  Caption,
  Text,
  Selection,
  Colors,
  Font,
  ToolTip,
  Value,
  Items,
  ListIndex,
  ItemChecked,
  TabStops,
  Style,
  Picture,
  Drawing,
  Tabs,
  Range,
  InputMethod,
};

class Control {
 public:
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  // Index in its control array, -1 for a control outside an array.
  int Index() const { return index_; }
  // "Text1" or "Command1(0)".
  std::string DisplayName() const;
  Form* Parent() const { return form_; }
  // The frame or picture box that holds the control; nullptr for the form.
  Control* Container() const { return container_; }
  void SetContainer(Control* container);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Move(int left, int top, int width, int height);
  void SetLeft(int v) { Move(v, top_, width_, height_); }
  void SetTop(int v) { Move(left_, v, width_, height_); }
  void SetWidth(int v) { Move(left_, top_, v, height_); }
  void SetHeight(int v) { Move(left_, top_, width_, v); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Visible together with every container.
  bool IsShown() const;
  // Shown and enabled together with every container: the user can reach it.
  bool IsUsable() const;

  const std::string& ToolTipText() const { return tooltip_; }
  void SetToolTipText(std::string text);
  OleColor BackColor() const { return back_color_; }
  void SetBackColor(OleColor color);
  OleColor ForeColor() const { return fore_color_; }
  void SetForeColor(OleColor color);
  const forms::Font& Font() const { return font_; }
  void SetFont(const forms::Font& font);
  void SetFontName(std::string name);
  void SetFontSize(double size);
  void SetFontBold(bool bold);
  void SetFontItalic(bool italic);

  // Tab order, form-wide: setting an index moves the control to that place and
  // renumbers the others, as the platform did. Lines and images have none (-1).
  int TabIndex() const;
  void SetTabIndex(int index);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool tabStop);

  // True for the kinds that can hold the keyboard focus.
  bool TakesFocus() const;
  // Takes the focus now, with LostFocus and GotFocus run to their ends. False
  // (and nothing happens) when the control cannot have the focus: hidden,
  // disabled, inside a hidden or disabled container, of a kind that takes no
  // focus, or on a form that is not shown.
  bool SetFocus();
  bool HasFocus() const;

  // Events of every kind (a kind that cannot raise one never calls it).
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnGotFocus;
  std::function<void()> OnLostFocus;
  std::function<void(int16_t& keyCode, int16_t shift)> OnKeyDown;
  std::function<void(int16_t& keyAscii)> OnKeyPress;
  // What leaving the control does to its value, raised only by
  // Form::LeaveInPlace (a command started while the control has the focus),
  // never by a focus move, which runs LostFocus. Setting `cancel` refuses
  // the value (the handler has told the user): the command stops.
  std::function<void(bool& cancel)> OnLeaveInPlace;

 protected:
  explicit Control(ControlKind kind);
  // Tells the view that a property changed.
  void Changed(Prop prop);
  // True while the form is loaded: events are raised only then.
  bool Live() const;
  void RaiseClick();

 private:
  friend class Form;

  ControlKind kind_;
  Form* form_ = nullptr;
  Control* container_ = nullptr;
  std::string name_;
  int index_ = -1;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool tab_stop_ = true;
  std::string tooltip_;
  OleColor back_color_;
  OleColor fore_color_;
  forms::Font font_;
};

}  // namespace forms
