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
class QMouseEvent;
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
  // The input-method mode of `control` changed: a composition shown in a
  // box that now takes no input method is over (the input method was told
  // to drop it), and the box shows what the model holds.
  void InputMethodChanged(forms::Control& control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QObject* object, forms::Control* control);
  bool HandleKey(QKeyEvent* event);
  bool HandleInputMethod(QObject* watched, forms::Control* control, QInputMethodEvent* event);
  // An input-method event to the widget's own handling (the composition it
  // shows), past this filter.
  void ForwardToWidget(QObject* widget, QInputMethodEvent& event);
  // The composition that `widget` shows is over, and nothing of it goes to
  // the box: the widget shows what the model holds again.
  void EndComposition(QObject* widget, forms::TextBox& box);
  bool HandleListMouse(forms::ListBox& list, QEvent* event);
  // A text box's own mouse handling that would change its text or start a
  // drag: the middle button's paste of the primary selection becomes the
  // model's paste at the pointer, and a press into a multi-line box's
  // selection puts the caret there first, so that no drag of the text starts.
  // True when the event stays from the widget.
  bool HandleTextBoxMouse(forms::TextBox& box, QObject* watched, QMouseEvent* event);
  // A press, double click or release on a tab strip's tabs: the left button
  // selects the tab through the model; the widget never turns a tab itself.
  bool HandleTabMouse(forms::TabStrip& tabs, QMouseEvent* event);
  // A widget changed its value, entry, tab or text by itself, on a path that
  // no handler here turned into the model's input: it is put back to what
  // the model holds once the widget's own handling is over.
  void WidgetChangedItself(forms::Control& control);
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
  // The widget that shows an input method's composition (nullptr: none).
  // While it does, its text and selection on screen are the composition's.
  const QObject* composing_ = nullptr;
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
