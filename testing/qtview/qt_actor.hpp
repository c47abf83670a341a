// The user's hands for tests of the Qt view: real Qt key, input-method and
// mouse events sent to the widgets, as the window system would send them.
#pragma once

#include <functional>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/forms/keys.hpp"
#include "platform/qtview/convert.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ui/event_cases.hpp"

namespace qtview::test {

// Runs the event loop until `done` holds or `ms` have passed; whether it held.
inline bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Chooses the entry `caption` of the popup menu that opens next; closes the
// menu where that entry is missing or disabled.
inline void ChooseInNextPopup(const QString& caption) {
  QTimer::singleShot(0, [caption] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      if (action->text() != caption) continue;
      if (!action->isEnabled()) break;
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

class QtActor : public testui::Actor {
 public:
  explicit QtActor(FormWindow& window) : window_(window) {}

  QWidget* Target() const {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus : &window_;
  }

  static QString KeyText(int16_t keyCode, int16_t shift) {
    switch (keyCode) {
      case forms::vbKeyReturn: return QStringLiteral("\r");
      case forms::vbKeyBack: return QStringLiteral("\b");
      case forms::vbKeyEscape: return QStringLiteral("\x1b");
      case forms::vbKeyTab: return QStringLiteral("\t");
      // The window system gives Delete the DEL character as its text.
      case forms::vbKeyDelete: return QStringLiteral("\x7f");
      default: break;
    }
    const int16_t ch = forms::CharOfKey(keyCode, shift & ~forms::vbAltMask);
    return ch > 0 ? QString(QChar(ch)) : QString();
  }

  void Press(int16_t keyCode, int16_t shift = 0) override {
    Qt::Key key = QtKey(keyCode);
    if (keyCode == forms::vbKeyTab && (shift & forms::vbShiftMask)) key = Qt::Key_Backtab;
    QTest::sendKeyEvent(QTest::Click, Target(), key, KeyText(keyCode, shift), QtModifiers(shift));
    QCoreApplication::processEvents();
  }

  void Type(std::string_view text) override {
    std::size_t pos = 0;
    while (pos < text.size()) {
      const std::string_view ch = forms::NextChar(text, pos);
      pos += ch.size();
      int16_t keyCode = 0;
      int16_t shift = 0;
      if (ch.size() == 1 && forms::KeyOfChar(ch[0], keyCode, shift) && keyCode != 0) {
        QTest::sendKeyEvent(QTest::Click, Target(), QtKey(keyCode), QString(QLatin1Char(ch[0])), QtModifiers(shift));
      } else {
        Commit(ch);
      }
      QCoreApplication::processEvents();
    }
  }

  void Commit(std::string_view text) {
    QInputMethodEvent event;
    event.setCommitString(Q(text));
    QCoreApplication::sendEvent(Target(), &event);
  }

  void Click(forms::Control& control) override {
    QWidget* widget = WidgetOf(control);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
  }

  void DblClick(forms::Control& control) override {
    QWidget* widget = WidgetOf(control);
    const QPoint at = widget->rect().center();
    // Press, release, a second press also reported as a double click, release.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  QPoint ItemCenter(forms::ListBox& list, int index) const {
    auto* view = static_cast<QListWidget*>(WidgetOf(list));
    return view->visualItemRect(view->item(index)).center();
  }

  void ClickItem(forms::ListBox& list, int index) override {
    auto* view = static_cast<QListWidget*>(WidgetOf(list));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ItemCenter(list, index));
    QCoreApplication::processEvents();
  }

  void DblClickItem(forms::ListBox& list, int index) override {
    auto* view = static_cast<QListWidget*>(WidgetOf(list));
    const QPoint at = ItemCenter(list, index);
    // A double click as the window system delivers it: press, release, a
    // second press that is also reported as a double click, release.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

  void MenuUndo(forms::TextBox& box) override {
    ChooseInBoxMenu(WidgetOf(box), QStringLiteral("元に戻す(&U)"));
    // A window manager gives the window the keyboard back when the menu
    // closes; the offscreen platform leaves it without one.
    if (QApplication::activeWindow() != &window_) {
      window_.activateWindow();
      WaitFor([this] { return QApplication::activeWindow() == &window_; });
    }
  }

  // Arrows at the ends, the track between them; with the thumb at the
  // start, a quarter from the far end lies on the track beyond it.
  void Scroll(forms::ScrollBar& bar, bool forward, bool page) override {
    QWidget* widget = WidgetOf(bar);
    const bool vertical = bar.GetOrientation() == forms::ScrollBar::Orientation::Vertical;
    const int length = vertical ? widget->height() : widget->width();
    const int across = (vertical ? widget->width() : widget->height()) / 2;
    int along = forward ? length - 3 : 2;
    if (page) along = forward ? length * 3 / 4 - 4 : length / 4;
    const QPoint at = vertical ? QPoint(across, along) : QPoint(along, across);
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }

 private:
  FormWindow& window_;
};

}  // namespace qtview::test
