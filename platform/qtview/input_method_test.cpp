// The view and the platform's input context: the focused box answers from
// its input-method mode whether it takes an input method, a composition ends
// in the box it was begun in (the input method is told to drop it when the
// focus leaves the box or the box's mode turns off), and the keys that work
// on a composition are not also the form's.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/forms/keys.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/composing_input_method.hpp"
#include "testing/qtview/ime_form.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "testing/qtview/shown_compositions.hpp"

namespace qtview {

namespace {

using test::ComposingInputMethod;
using test::ImeForm;
using test::QtActor;
using test::ShownCompositions;
using test::WaitFor;

// What the input context asks the focus object before it hands it a key.
bool FocusTakesInputMethod() {
  QObject* focus = QGuiApplication::focusObject();
  if (focus == nullptr) return false;
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QCoreApplication::sendEvent(focus, &query);
  return query.value(Qt::ImEnabled).toBool();
}

// Counts the input context's questions whether the widget takes an input
// method.
class ImEnabledQueries : public QObject {
 public:
  explicit ImEnabledQueries(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  ~ImEnabledQueries() override { widget_->removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::InputMethodQuery &&
        (static_cast<QInputMethodQueryEvent*>(event)->queries() & Qt::ImEnabled) != 0) {
      ++count;
    }
    return false;
  }

 private:
  QWidget* widget_;
};

struct Shown {
  QtServices ui;
  ImeForm form{ui};
  FormWindow* window = nullptr;
  bool active = false;

  Shown() {
    form.Show();
    window = WindowOf(form);
    if (window == nullptr) return;
    window->activateWindow();
    active = WaitFor([this] { return QApplication::focusWidget() == WidgetOf(form.Line); });
  }
  ~Shown() {
    form.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Focus(forms::TextBox& box) {
    box.SetFocus();
    return WaitFor([&box] { return QApplication::focusWidget() == WidgetOf(box); });
  }
  static void Compose(forms::TextBox& box, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(WidgetOf(box), &event);
  }
  static void Commit(forms::TextBox& box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(WidgetOf(box), &event);
  }
};

// Every mode, in a one-line and a multi-line box: set while the box has the
// focus (the input context is asked again at once) and set before the focus
// comes (the input context asks when it comes).
TEST(QtInputMethod, TheFocusedBoxAnswersFromItsModeWhetherItTakesAnInputMethod) {
  Shown s;
  ASSERT_TRUE(s.active);
  struct Mode {
    int16_t mode;
    bool takes;
  };
  // From the boxes' first mode (none), each mode once, and back and forth.
  const Mode modes[] = {
      {forms::vbIMEOn, true},          {forms::vbIMEOff, false},         {forms::vbIMEDisable, false},
      {forms::vbIMEHiragana, true},    {forms::vbIMEKatakanaDbl, true},  {forms::vbIMEKatakanaSng, true},
      {forms::vbIMEAlphaDbl, true},    {forms::vbIMEAlphaSng, true},     {forms::vbIMENoOp, true},
      {forms::vbIMEDisable, false},    {forms::vbIMEHiragana, true},     {forms::vbIMEOff, false},
  };
  for (forms::TextBox* box : {&s.form.Line, &s.form.Lines}) {
    SCOPED_TRACE(box->Name());
    ASSERT_TRUE(s.Focus(*box));
    ASSERT_EQ(QGuiApplication::focusObject(), WidgetOf(*box));
    ImEnabledQueries asked(WidgetOf(*box));
    for (const Mode& m : modes) {
      SCOPED_TRACE(m.mode);
      const int before = asked.count;
      box->SetIMEMode(m.mode);
      EXPECT_GT(asked.count, before) << "the input context was not told";
      EXPECT_EQ(FocusTakesInputMethod(), m.takes);
    }
  }
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.mode);
    ASSERT_TRUE(s.Focus(s.form.Next));
    s.form.Lines.SetIMEMode(m.mode);
    ASSERT_TRUE(s.Focus(s.form.Lines));
    EXPECT_EQ(FocusTakesInputMethod(), m.takes);
  }
}

// A composition open when the focus leaves its box ends there: what the
// input method delivers for it afterwards (Qt commits the composition of the
// box it leaves) goes into no box, and the next box takes its keys as its
// own, Escape and Enter included.
TEST(QtInputMethod, ACompositionLeftByTheFocusDoesNotMoveOn) {
  Shown s;
  ASSERT_TRUE(s.active);
  QtActor actor(*s.window);
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "click" : "the form moves the focus");
    s.form.Line.SetText("");
    s.form.Next.SetText("");
    ASSERT_TRUE(s.Focus(s.form.Line));
    Shown::Compose(s.form.Line, QStringLiteral("か"));
    if (byMouse) {
      QTest::mouseClick(WidgetOf(s.form.Next), Qt::LeftButton, {}, WidgetOf(s.form.Next)->rect().center());
      QCoreApplication::processEvents();
    } else {
      s.form.Next.SetFocus();
    }
    ASSERT_EQ(s.form.ActiveControl(), &s.form.Next);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(s.form.Next); }));
    Shown::Commit(s.form.Line, QStringLiteral("か"));
    EXPECT_EQ(s.form.Line.Text(), "");
    EXPECT_EQ(s.form.Next.Text(), "");
    EXPECT_EQ(static_cast<QLineEdit*>(WidgetOf(s.form.Line))->text(), QString());
    s.form.keys.clear();
    actor.Type("12");
    actor.Press(forms::vbKeyEscape);
    actor.Press(forms::vbKeyReturn);
    EXPECT_EQ(s.form.Next.Text(), "12");
    EXPECT_EQ(s.form.keys,
              (std::vector<int16_t>{forms::vbKey0 + 1, forms::vbKey0 + 2, forms::vbKeyEscape, forms::vbKeyReturn}));
  }
}

// What the widget of a box shows, its composition aside.
std::string WidgetText(const forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return S(line->text());
  return S(static_cast<QPlainTextEdit*>(widget)->toPlainText());
}

// An input method that keeps its composition through Qt's commit: when the
// focus leaves the box, by a click or by the form, the view has it drop the
// composition, so that nothing of it goes on in the next box.
TEST(QtInputMethod, TheInputMethodDropsACompositionThatTheFocusLeaves) {
  Shown s;
  ASSERT_TRUE(s.active);
  ComposingInputMethod im;
  ShownCompositions shown{&s.form.Line, &s.form.Next};
  for (bool byMouse : {false, true}) {
    SCOPED_TRACE(byMouse ? "click" : "the form moves the focus");
    s.form.Line.SetText("");
    s.form.Next.SetText("");
    ASSERT_TRUE(s.Focus(s.form.Line));
    im.Compose(QStringLiteral("か"));
    ASSERT_EQ(shown.Of(s.form.Line), QStringLiteral("か"));
    if (byMouse) {
      QTest::mouseClick(WidgetOf(s.form.Next), Qt::LeftButton, {}, WidgetOf(s.form.Next)->rect().center());
      QCoreApplication::processEvents();
    } else {
      s.form.Next.SetFocus();
    }
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(s.form.Next); }));
    EXPECT_EQ(im.Composition(), QString());
    EXPECT_EQ(shown.Of(s.form.Line), QString());
    im.Compose(QStringLiteral("き"));
    EXPECT_EQ(shown.Of(s.form.Next), QStringLiteral("き"));
    im.Enter();
    EXPECT_EQ(s.form.Next.Text(), "き");
    EXPECT_EQ(s.form.Line.Text(), "");
  }
}

// The form turns the mode of a box off while a composition is open in it:
// the input method drops the composition, the box shows what it holds, and
// its keys are the form's at once (Backspace included). Back in a kana mode,
// nothing of the old composition is left.
TEST(QtInputMethod, ACompositionEndsWhenTheBoxsModeTurnsOff) {
  Shown s;
  ASSERT_TRUE(s.active);
  ComposingInputMethod im;
  QtActor actor(*s.window);
  for (forms::TextBox* box : {&s.form.Line, &s.form.Lines}) {
    SCOPED_TRACE(box->Name());
    ShownCompositions shown{box};
    box->SetIMEMode(forms::vbIMEHiragana);
    box->SetText("ab");
    ASSERT_TRUE(s.Focus(*box));
    box->SetSelStart(2);
    im.Compose(QStringLiteral("か"));
    ASSERT_EQ(shown.Of(*box), QStringLiteral("か"));
    box->SetIMEMode(forms::vbIMEOff);
    EXPECT_EQ(im.Composition(), QString());
    EXPECT_EQ(shown.Of(*box), QString());
    s.form.keys.clear();
    actor.Press(forms::vbKeyBack);
    EXPECT_EQ(s.form.keys, std::vector<int16_t>{forms::vbKeyBack});
    EXPECT_EQ(box->Text(), "a");
    EXPECT_EQ(WidgetText(*box), "a");
    box->SetIMEMode(forms::vbIMEHiragana);
    im.Compose(QStringLiteral("き"));
    im.Enter();
    EXPECT_EQ(box->Text(), "aき");
  }
}

// Enter, Escape, Tab and Backspace that reach the view while a box shows a
// composition are the input method's: the form does not see them and the
// focus stays. Once the composition is over they are the form's again.
TEST(QtInputMethod, KeysDuringACompositionAreNotTheForms) {
  Shown s;
  ASSERT_TRUE(s.active);
  QtActor actor(*s.window);
  for (forms::TextBox* box : {&s.form.Line, &s.form.Lines}) {
    SCOPED_TRACE(box->Name());
    box->SetText("ab");
    ASSERT_TRUE(s.Focus(*box));
    box->SetSelStart(2);
    Shown::Compose(*box, QStringLiteral("か"));
    s.form.keys.clear();
    for (int16_t key : {forms::vbKeyEscape, forms::vbKeyReturn, forms::vbKeyTab, forms::vbKeyBack}) {
      actor.Press(key);
    }
    EXPECT_TRUE(s.form.keys.empty());
    EXPECT_EQ(s.form.ActiveControl(), box);
    EXPECT_EQ(box->Text(), "ab");
    Shown::Commit(*box, QStringLiteral("火"));
    EXPECT_EQ(box->Text(), "ab火");
    actor.Press(forms::vbKeyBack);
    EXPECT_EQ(s.form.keys, std::vector<int16_t>{forms::vbKeyBack});
    EXPECT_EQ(box->Text(), "ab");
  }
}

}  // namespace

}  // namespace qtview
