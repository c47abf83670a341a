// The window of one shown form: a widget per control at its twips place,
// kept in step with the model both ways. The model decides everything: the
// window passes the user's keys, characters, clicks and focus moves to the
// form's Input* calls and shows what the model then holds.
#pragma once

#include <map>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

#include "platform/forms/form.hpp"

class QAction;
class QEventLoop;
class QMenu;
class QMenuBar;

namespace qtview {

class QtServices;

class FormWindow : public QDialog, public forms::FormView {
 public:
  FormWindow(forms::Form& form, QtServices& services, QWidget* parent);
  ~FormWindow() override;

  // nullptr once the form has closed.
  forms::Form* Model() const { return form_; }
  // The inner area that holds the controls (ClientWidth x ClientHeight).
  QWidget* ClientArea() const { return client_; }
  QMenuBar* MenuBar() const { return menubar_; }
  QWidget* WidgetOf(const forms::Control& control) const;
  QAction* ActionOf(const forms::Menu& menu) const;
  // Places the window as the form asks and shows it, in a window style of
  // kWindowStyleVariable (-1: normal and activated).
  void Present(int style = -1);
  // The loop that a modal run waits in; quit when the form closes.
  void SetLoop(QEventLoop* loop) { loop_ = loop; }

  // forms::FormView
  void ControlChanged(forms::Control& control, forms::Prop prop) override;
  void ControlAdded(forms::Control& control) override;
  void MenuChanged(forms::Menu& menu) override;
  void MenuAdded(forms::Menu& menu) override;
  void FormChanged(forms::FormProp prop) override;
  void FocusChanged(forms::Control* control) override;
  void Closed() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Build();
  void CreateWidget(forms::Control& control);
  void Watch(QObject* object, forms::Control* control);
  void Apply(forms::Control& control, forms::Prop prop);
  void ApplyAll(forms::Control& control);
  void ApplyText(forms::TextBox& box);
  void ApplySelection(forms::TextBox& box);
  void ApplyColors(forms::Control& control);
  void ApplyItems(forms::ListControl& list);
  void ApplyCaption(forms::Control& control);
  void Place(forms::Control& control);
  void BuildMenus();
  void ApplyMenu(forms::Menu& menu);
  void ApplyWindowFlags();
  void SyncFocus();
  void Resync(forms::Control& control);

  bool HandleKey(QObject* watched, QKeyEvent* event);
  bool HandleInputMethod(QObject* watched, QInputMethodEvent* event);
  bool HandleListMouse(forms::ListBox& list, QEvent* event);
  void SelectionFromWidget(forms::TextBox& box);
  void ShowEditMenu(forms::TextBox& box, const QPoint& globalPos);

  forms::Form* form_;
  QtServices& services_;
  QMenuBar* menubar_ = nullptr;
  QWidget* client_ = nullptr;
  std::map<const forms::Control*, QWidget*> widgets_;
  std::map<const QObject*, forms::Control*> controls_;
  std::map<const forms::Menu*, QAction*> actions_;
  QPointer<QEventLoop> loop_;
  // Model-to-widget updates in progress: widget signals and focus events
  // they cause are not the user's.
  int applying_ = 0;
  bool forwarding_ime_ = false;
  bool may_close_ = false;
  // The list and row of the last press, to tell a double click's second press.
  QElapsedTimer last_press_;
  const forms::Control* last_press_list_ = nullptr;
  int last_press_row_ = -1;
  // A double click on a label, frame, picture or the form ends with a
  // release that raises no Click.
  bool double_click_release_ = false;
};

}  // namespace qtview
