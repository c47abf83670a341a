// The window of one shown form: its frame, caption, place and menus. The
// model decides everything. The window is made of three parts whose calls run
// one way: this window (and its menus) tells the other two of the model's
// changes; ControlWidgets keeps a widget per control as the model holds it;
// FormInput passes the user's keys, characters, clicks and focus moves to the
// form's Input* calls and then asks ControlWidgets to show what the model
// holds.
#pragma once

#include <map>
#include <memory>

#include <QDialog>
#include <QPointer>

#include "platform/forms/form.hpp"

class QAction;
class QEventLoop;
class QMenuBar;

namespace qtview {

class ControlWidgets;
class FormInput;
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
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Build();
  void BuildMenus();
  void ApplyMenu(forms::Menu& menu);
  void ApplyWindowFlags();

  forms::Form* form_;
  QtServices& services_;
  QMenuBar* menubar_ = nullptr;
  QWidget* client_ = nullptr;
  std::map<const forms::Menu*, QAction*> actions_;
  QPointer<QEventLoop> loop_;
  bool may_close_ = false;
  // Declared in this order so that the input goes before the widgets it
  // updates.
  std::unique_ptr<ControlWidgets> widgets_;
  std::unique_ptr<FormInput> input_;
};

}  // namespace qtview
