/*
 * Keeps the state shared by all control kinds and passes changes of it to the owning form. A
 * typical setter drops an equal value, stores a new one and calls Changed, which reaches the
 * form's NotifyControl once the control has a form. Tab position and focus are not stored here but
 * asked of the form, so without one they read as -1 or false. Visibility and usability are worked
 * out afresh along the container chain at each call.
 */
#include "platform/forms/control.hpp"

#include <algorithm>

#include "platform/forms/form.hpp"

namespace forms {

namespace {

bool IsInputKind(ControlKind kind) {
  return kind == ControlKind::TextBox || kind == ControlKind::ListBox || kind == ControlKind::ComboBox;
}

}  // namespace

Control::Control(ControlKind kind)
    : kind_(kind),
      back_color_(IsInputKind(kind) ? vbWindowBackground : vbButtonFace),
      fore_color_(IsInputKind(kind) ? vbWindowText : vbButtonText) {}

std::string Control::DisplayName() const {
  // Index 0 is a real array element, so only a negative index leaves the name bare.
  if (index_ < 0) return name_;
  return name_ + "(" + std::to_string(index_) + ")";
}

void Control::SetContainer(Control* container) {
  if (container_ == container) return;
  container_ = container;
  Changed(Prop::Geometry);
}

void Control::Move(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  left_ = left;
  top_ = top;
  // Sizes never go below 0 (a width of -15 is stored as 0), while left and top may be negative.
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  Changed(Prop::Geometry);
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(Prop::Visible);
}

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Prop::Enabled);
}

bool Control::IsShown() const {
  // The walk starts at the control itself and ends at the null container that stands for the form,
  // whose own visibility is not tested here.
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->visible_) return false;
  }
  return true;
}

bool Control::IsUsable() const {
  for (const Control* c = this; c != nullptr; c = c->container_) {
    if (!c->visible_ || !c->enabled_) return false;
  }
  return true;
}

void Control::SetToolTipText(std::string text) {
  if (text == tooltip_) return;
  tooltip_ = std::move(text);
  Changed(Prop::ToolTip);
}

void Control::SetBackColor(OleColor color) {
  if (color == back_color_) return;
  back_color_ = color;
  Changed(Prop::Colors);
}

void Control::SetForeColor(OleColor color) {
  if (color == fore_color_) return;
  fore_color_ = color;
  Changed(Prop::Colors);
}

void Control::SetFont(const forms::Font& font) {
  if (font == font_) return;
  font_ = font;
  Changed(Prop::Font);
}

void Control::SetFontName(std::string name) {
  // Changes one member of a copy and goes through SetFont, so that the comparison and the single
  // Font notice stay in one place.
  forms::Font f = font_;
  f.name = std::move(name);
  SetFont(f);
}

void Control::SetFontSize(double size) {
  forms::Font f = font_;
  f.size = size;
  SetFont(f);
}

void Control::SetFontBold(bool bold) {
  forms::Font f = font_;
  f.bold = bold;
  SetFont(f);
}

void Control::SetFontItalic(bool italic) {
  forms::Font f = font_;
  f.italic = italic;
  SetFont(f);
}

// The position is searched for in the form's order each time; -1 means no form or no place in that
// order.
int Control::TabIndex() const {
  if (form_ == nullptr) return -1;
  const auto& order = form_->TabOrder();
  auto it = std::find(order.begin(), order.end(), this);
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

void Control::SetTabIndex(int index) {
  // Without a form the index is dropped, not remembered for later.
  if (form_ != nullptr) form_->MoveTabIndex(*this, index);
}

void Control::SetTabStop(bool tabStop) { tab_stop_ = tabStop; }

bool Control::TakesFocus() const {
  switch (kind_) {
    case ControlKind::TextBox:
    case ControlKind::CommandButton:
    case ControlKind::CheckBox:
    case ControlKind::OptionButton:
    case ControlKind::ListBox:
    case ControlKind::ComboBox:
    case ControlKind::PictureBox:
    case ControlKind::TabStrip:
    case ControlKind::ScrollBar:
      return true;
    default:
      return false;
  }
}

bool Control::SetFocus() { return form_ != nullptr && form_->SetFocusTo(*this); }

bool Control::HasFocus() const { return form_ != nullptr && form_->ActiveControl() == this; }

void Control::Changed(Prop prop) {
  if (form_ != nullptr) form_->NotifyControl(*this, prop);
}

bool Control::Live() const { return form_ != nullptr && form_->IsLoaded(); }

void Control::RaiseClick() {
  // Live() is true only with a form, which is what lets form_ be dereferenced here.
  if (Live()) form_->Raise(OnClick, "Click");
}

}  // namespace forms
