// The widgets of a shown form's controls, kept as the model holds them. The
// calls run one way, from the model to the widgets: this part makes a widget
// per control at its twips place, applies every property the model changes
// and puts the keyboard focus where the model has it. It reports nothing to
// the model; the user's input is FormInput's, the window and its menus are
// FormWindow's.
#pragma once

#include <map>

#include <QString>

#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

class QWidget;

namespace qtview {

class ControlWidgets {
 public:
  // The widgets live in `client`, the window's inner area.
  ControlWidgets(forms::Form& form, QWidget* client);
  ControlWidgets(const ControlWidgets&) = delete;
  ControlWidgets& operator=(const ControlWidgets&) = delete;

  // The form has closed: nothing is applied any more.
  void Detach() { form_ = nullptr; }

  // Makes the widget of a control, named after it; its properties follow
  // with ApplyAll once every container exists.
  QWidget* Create(forms::Control& control);
  QWidget* WidgetOf(const forms::Control& control) const;

  void ApplyAll(forms::Control& control);
  void Apply(forms::Control& control, forms::Prop prop);
  // The controls docked along the form's bottom edge (status bars), after
  // the client area changed its size.
  void PlaceDocked();
  // Moves the keyboard focus to the widget of the model's active control.
  void SyncFocus();
  // A control's text and selection, value, current entry and tab as the
  // model holds them.
  void Reshow(forms::Control& control);
  // After the user's input on a control: Reshow, and the focus.
  void Resync(forms::Control& control);

  // True while the widgets are being changed from the model: the signals and
  // focus events this causes are not the user's.
  bool Updating() const { return depth_ != 0; }

  // Marks an update from the model for the lifetime of a scope.
  class Update {
   public:
    explicit Update(ControlWidgets& widgets) : depth_(widgets.depth_) { ++depth_; }
    ~Update() { --depth_; }
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

   private:
    int& depth_;
  };

 private:
  void Place(forms::Control& control);
  void ApplyText(forms::TextBox& box);
  void ApplySelection(forms::TextBox& box);
  void ApplyColors(forms::Control& control);
  void ApplyItems(forms::ListControl& list);
  void ApplyCaption(forms::Control& control);

  forms::Form* form_;
  QWidget* client_;
  std::map<const forms::Control*, QWidget*> widgets_;
  int depth_ = 0;
};

// A text box's text as Qt shows it (line breaks as LF), and positions between
// the model's characters (CRLF two of them) and Qt's units (LF one).
QString ShownText(const forms::TextBox& box);
int ModelToShown(const forms::TextBox& box, int position);
int ShownToModel(const forms::TextBox& box, int shown);

}  // namespace qtview
