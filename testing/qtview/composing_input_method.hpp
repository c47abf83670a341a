// An input method for the view's tests on the offscreen platform, which has
// none of its own. While it lives, Qt's input-method calls (QInputMethod's
// reset, commit, update) reach it. A test types into its composition, which
// the focused widget shows, and commits it with Enter. It ends a composition
// only when it is reset or the composition is committed: like the base
// input context (and input methods built on it), it keeps its composition
// when Qt asks it to commit one, as Qt does when the focus moves; what it
// holds then goes on in whatever widget has the focus next.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QtGui/private/qinputmethod_p.h>
#include <qpa/qplatforminputcontext.h>

namespace qtview::test {

class ComposingInputMethod : public QPlatformInputContext {
 public:
  ComposingInputMethod() { QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = this; }
  ~ComposingInputMethod() override {
    QInputMethodPrivate::get(QGuiApplication::inputMethod())->testContext = nullptr;
  }
  ComposingInputMethod(const ComposingInputMethod&) = delete;
  ComposingInputMethod& operator=(const ComposingInputMethod&) = delete;

  bool isValid() const override { return true; }
  void reset() override { composition_.clear(); }

  // Keys typed into the composition ("き" after "か" makes "かき"): the
  // focused widget shows the whole composition.
  void Compose(const QString& text) {
    composition_ += text;
    QInputMethodEvent event(composition_, {});
    Send(event);
  }
  // Enter: the composition committed into the focused widget.
  void Enter() {
    QInputMethodEvent event;
    event.setCommitString(composition_);
    composition_.clear();
    Send(event);
  }
  const QString& Composition() const { return composition_; }

 private:
  static void Send(QInputMethodEvent& event) {
    if (QObject* focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &event);
  }

  QString composition_;
};

}  // namespace qtview::test
