// The user's input on a shown form: Qt's key, input-method, mouse, focus and
// drop events on the window and its widgets, and the widgets' own signals,
// become the form's Input* calls. The calls run one way, from Qt to the
// model; after each, the widgets are brought in step with whatever the model
// decided (ControlWidgets). The window's close box and its menus are the
// window's own (FormWindow).
#pragma once

#include <map>

#include <QElapsedTimer>
#include <QObject>

#include "platform/forms/form.hpp"

class QInputMethodEvent;
class QKeyEvent;
class QPoint;
class QWidget;

namespace qtview {

class ControlWidgets;
class QtServices;

class FormInput : public QObject {
 public:
  // Watches `window` and its inner area `client`.
  FormInput(forms::Form& form, ControlWidgets& widgets, QtServices& services, QWidget* window, QWidget* client);

  // The form has closed: no input reaches it any more.
  void Detach() { form_ = nullptr; }

  // Takes the user's input on the widget of `control` (and on the parts of it
  // that receive the events, such as a list's viewport).
  void Attach(forms::Control& control, QWidget* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QObject* object, forms::Control* control);
  bool HandleKey(QKeyEvent* event);
  bool HandleInputMethod(QObject* watched, QInputMethodEvent* event);
  bool HandleListMouse(forms::ListBox& list, QEvent* event);
  // Whether a press on `control` stays from its widget: the press that
  // brought the focus to a control that could not keep it (the old control
  // took it back), or the left-button press that brought it to a text box
  // that selected its whole text on getting it (the click would put the
  // caret in its place).
  bool HoldFocusPress(forms::Control& control, Qt::MouseButton button);
  void SelectionFromWidget(forms::TextBox& box);
  void ShowEditMenu(forms::TextBox& box, const QPoint& globalPos);

  forms::Form* form_;
  ControlWidgets& widgets_;
  QtServices& services_;
  QWidget* window_;
  QWidget* client_;
  std::map<const QObject*, forms::Control*> controls_;
  bool forwarding_ime_ = false;
  // The list and row of the last press, to tell a double click's second press.
  QElapsedTimer last_press_;
  const forms::Control* last_press_list_ = nullptr;
  int last_press_row_ = -1;
  // A double click on a label, frame, picture or the form ends with a
  // release that raises no Click.
  bool double_click_release_ = false;
  // The control that the mouse has just given the focus: the press that
  // follows is the click that brought it.
  const forms::Control* focus_click_ = nullptr;
  // The press of this control was kept from its widget: so are its moves and
  // its release.
  const forms::Control* held_press_ = nullptr;
};

}  // namespace qtview
