// The clipboard sweep's hands in a real window: a mouse click to focus a
// box, real Qt key and input-method events, the box menu opened by a context
// menu event and its 貼り付け or 元に戻す chosen, the Qt clipboard of the
// view's services.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "testing/ui/clipboard_sweep.hpp"

namespace qtview::test {

class QtClipboardHands : public testui::ClipboardHands {
 public:
  QtClipboardHands(FormWindow& window, QtServices& services)
      : window_(window), services_(services), actor_(window) {}

  void Focus(forms::TextBox& box) override {
    if (QApplication::activeWindow() != &window_) {
      window_.activateWindow();
      WaitFor([&] { return QApplication::activeWindow() == &window_; });
    }
    QWidget* widget = WidgetOf(box);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
  }
  void Press(int16_t keyCode, int16_t shift) override { actor_.Press(keyCode, shift); }
  void Type(std::string_view text) override { actor_.Type(text); }
  void MenuPaste(forms::TextBox& box) override { ChooseInBoxMenu(WidgetOf(box), QStringLiteral("貼り付け(&P)")); }
  void MenuUndo(forms::TextBox& box) override { actor_.MenuUndo(box); }
  void SetClipboard(std::string_view text) override { services_.SetClipboardText(text); }
  std::string Clipboard() override { return services_.ClipboardText(); }
  std::string Shown(const forms::TextBox& box) override {
    QWidget* widget = WidgetOf(box);
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) text = line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) text = plain->toPlainText().replace('\n', "\r\n");
    return S(text);
  }

 private:
  QWidget* WidgetOf(const forms::Control& control) const { return window_.WidgetOf(control); }

  FormWindow& window_;
  QtServices& services_;
  QtActor actor_;
};

}  // namespace qtview::test
