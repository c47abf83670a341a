// The view on a real X display (xcb, an X server of the test's own), where a
// middle-click pastes the primary selection: the paste reaches the form as
// the user's edit of the box, and the box shows what the form holds.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <map>
#include <string>

#include "platform/forms/forms.hpp"
#include "platform/qtview/control_widgets.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/qt_actor.hpp"

namespace qtview {

namespace {

// A one-line box of six bytes, a multi-line box and a locked box, each
// counting its Change events.
class PasteForm : public forms::Form {
 public:
  explicit PasteForm(forms::Services& ui) : Form(ui, "SFrm_Paste") {
    SetCaption("貼り付け");
    SetClientSize(5000, 2400);
    Add(Line, "Line").Move(120, 120, 3000, 315);
    Line.SetMaxLength(6);
    Add(Lines, "Lines").Move(120, 600, 3000, 900);
    Lines.SetMultiLine(true);
    Add(Fixed, "Fixed").Move(120, 1700, 3000, 315);
    Fixed.SetLocked(true);
    for (auto* box : {&Line, &Lines, &Fixed}) {
      box->OnChange = [this, box] { ++changes[box]; };
    }
  }
  forms::TextBox Line;
  forms::TextBox Lines;
  forms::TextBox Fixed;
  std::map<const forms::TextBox*, int> changes;
};

// The box's text on screen and as the box holds it (line breaks as LF).
std::string Shown(const forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text().toStdString();
  return static_cast<QPlainTextEdit*>(widget)->toPlainText().toStdString();
}
std::string Held(const forms::TextBox& box) { return ShownText(box).toStdString(); }

// The middle button clicked near the end of the box's text.
void MiddleClickAtEnd(const forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    QWidget* area = plain->viewport();
    QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(area->width() - 4, area->height() - 4));
  } else {
    QTest::mouseClick(widget, Qt::MiddleButton, {}, QPoint(widget->width() - 4, widget->height() / 2));
  }
  QCoreApplication::processEvents();
}

TEST(XPrimarySelection, AMiddleClickPastesThroughTheBoxOwnEdit) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  QtServices ui;
  PasteForm form(ui);
  form.Line.SetText("AB");
  form.Lines.SetText("一行目\r\n二行目");
  form.Fixed.SetText("固定");
  form.Show();
  FormWindow* window = WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  window->activateWindow();
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == WidgetOf(form.Line); }));

  struct Case {
    forms::TextBox* box;
    const char* selection;
    std::string held;  // the box's text after the paste
    int changes;
  };
  const Case cases[] = {
      // Cut at the box's six bytes, as a typed text is.
      {&form.Line, "SC-77", "ABSC-7", 1},
      // A multi-line box takes the lines whole, at the end of its last line.
      {&form.Lines, "三", "一行目\r\n二行目三", 1},
      // A locked box takes nothing.
      {&form.Fixed, "SC-77", "固定", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box->Name());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.selection), QClipboard::Selection);
    ASSERT_TRUE(test::WaitFor(
        [&] { return QGuiApplication::clipboard()->text(QClipboard::Selection) == QString::fromUtf8(c.selection); }));
    c.box->SetModified(false);
    MiddleClickAtEnd(*c.box);
    EXPECT_EQ(form.ActiveControl(), c.box);
    EXPECT_EQ(c.box->Text(), c.held);
    EXPECT_EQ(Shown(*c.box), Held(*c.box));
    EXPECT_EQ(form.changes[c.box], c.changes);
    EXPECT_EQ(c.box->Modified(), c.changes > 0);
    // The caret stands after the pasted text, on screen as in the box.
    if (c.changes > 0) {
      EXPECT_EQ(c.box->SelStart(), forms::CharCount(c.held));
    }
  }

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace qtview
