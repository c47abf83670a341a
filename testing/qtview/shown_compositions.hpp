// The composition each watched box's widget shows, as the last input-method
// event it got (from the input method or from the view) gave it.
#pragma once

#include <initializer_list>

#include <QEvent>
#include <QHash>
#include <QInputMethodEvent>
#include <QObject>
#include <QString>

#include "platform/forms/forms.hpp"
#include "platform/qtview/qtview.hpp"

namespace qtview::test {

class ShownCompositions : public QObject {
 public:
  ShownCompositions() = default;
  explicit ShownCompositions(std::initializer_list<forms::TextBox*> boxes) {
    for (forms::TextBox* box : boxes) Watch(*box);
  }
  void Watch(const forms::TextBox& box) { WidgetOf(box)->installEventFilter(this); }
  QString Of(const forms::TextBox& box) const { return shown_.value(WidgetOf(box)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::InputMethod) {
      shown_[watched] = static_cast<QInputMethodEvent*>(event)->preeditString();
    }
    return false;
  }

 private:
  QHash<const QObject*, QString> shown_;
};

}  // namespace qtview::test
