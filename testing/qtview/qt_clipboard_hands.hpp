// The clipboard sweep's hands in a real window: a mouse click to focus a
// box, real Qt key and input-method events, the box menu opened by a context
// menu event and its 貼り付け chosen, the Qt clipboard of the view's services.
#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "testing/ui/clipboard_sweep.hpp"

namespace qtview::test {

// Chooses the entry `caption` of the popup menu that opens next.
inline void ChooseInNextPopup(const QString& caption) {
  QTimer::singleShot(0, [caption] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      if (action->text() != caption) continue;
      menu->setActiveAction(action);
      QTest::keyClick(menu, Qt::Key_Return);
      return;
    }
    menu->close();
  });
}

// The box menu of `widget` opened as a right click opens it, and its entry
// `caption` chosen.
inline void ChooseInBoxMenu(QWidget* widget, const QString& caption) {
  ChooseInNextPopup(caption);
  // The click lands on a multi-line box's viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  const QPoint at = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &event);
  QCoreApplication::processEvents();
}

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
