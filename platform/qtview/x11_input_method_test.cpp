// The view under a real input method: ibus with the Anthy engine on an X
// server of the test's own, keys typed through the X server as a keyboard
// types them. A box whose mode is off takes digits as typed while the input
// method is in kana mode; a kana box composes; a composition ends in its own
// box, and Escape and Enter end it over the selection it hid. The tests
// skip, saying why, where ibus, Anthy or xdotool is missing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/forms/keys.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/qtview/ime_form.hpp"
#include "testing/qtview/input_method_daemon.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "testing/qtview/shown_compositions.hpp"
#include "testing/qtview/x_server.hpp"

namespace qtview {

namespace {

using test::ImeForm;
using test::InputMethodDaemon;
using test::ShownCompositions;
using test::WaitFor;

const InputMethodDaemon* ibus_daemon = nullptr;

// Keys through the X server (the input method sees them as a keyboard's).
bool Keys(const std::vector<std::string>& args) {
  const bool done = ibus_daemon->Run("xdotool", args) == 0;
  QCoreApplication::processEvents();
  return done;
}
bool Type(const std::string& text) { return Keys({"type", "--delay", "60", text}); }
bool Key(const std::string& key) { return Keys({"key", key}); }

std::string Shown(const forms::TextBox& box) {
  QWidget* widget = WidgetOf(box);
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text().toStdString();
  return static_cast<QPlainTextEdit*>(widget)->toPlainText().toStdString();
}

class XInputMethod : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ibus_daemon->Running()) GTEST_SKIP() << "no input method: " << ibus_daemon->Error();
    if (!test::HasProgram("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    form.Line.SetIMEMode(forms::vbIMEDisable);
    form.Lines.SetIMEMode(forms::vbIMEOff);
    form.Next.SetIMEMode(forms::vbIMEHiragana);
    form.Last.SetIMEMode(forms::vbIMEHiragana);
    form.Show();
    window = WindowOf(form);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(form.Line); }));
    for (forms::TextBox* box : {&form.Line, &form.Lines, &form.Next, &form.Last}) shown.Watch(*box);
    // The input method in kana mode, as a user leaves it after typing a name:
    // where "ka" comes out in Latin letters, Anthy's Ctrl+J switches it.
    ASSERT_TRUE(Focus(form.Next));
    ASSERT_TRUE(Type("ka"));
    const auto composed = [&] { return shown.Of(form.Next) == QStringLiteral("か"); };
    if (!WaitFor([&] { return composed() || form.Next.Text() == "ka"; }, 3000) || !composed()) {
      form.Next.SetText("");
      ASSERT_TRUE(Key("ctrl+j"));
      ASSERT_TRUE(Type("ka"));
    }
    ASSERT_TRUE(WaitFor(composed)) << "Anthy did not compose: " << shown.Of(form.Next).toStdString();
    ASSERT_TRUE(Key("Return"));
    ASSERT_TRUE(WaitFor([&] { return form.Next.Text() == "か"; }));
    form.Next.SetText("");
    form.keys.clear();
  }
  void TearDown() override {
    form.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool Focus(forms::TextBox& box) {
    box.SetFocus();
    return WaitFor([&box] { return QApplication::focusWidget() == WidgetOf(box); });
  }
  // Waits until `box` holds `text`, and a moment more for anything late.
  bool Holds(const forms::TextBox& box, const std::string& text) {
    const bool held = WaitFor([&] { return box.Text() == text; }, 3000);
    QTest::qWait(150);
    return held && box.Text() == text;
  }

  QtServices ui;
  ImeForm form{ui};
  FormWindow* window = nullptr;
  ShownCompositions shown;
};

TEST_F(XInputMethod, BoxesWhoseModeIsOffTakeKeysAsTypedWhileKanaBoxesCompose) {
  for (forms::TextBox* box : {&form.Line, &form.Lines}) {
    SCOPED_TRACE(box->Name());
    ASSERT_TRUE(Focus(*box));
    ASSERT_TRUE(Type("12ka"));
    EXPECT_TRUE(Holds(*box, "12ka")) << box->Text();
    EXPECT_EQ(Shown(*box), "12ka");
    EXPECT_EQ(shown.Of(*box), QString());
  }
  // The mode changed while the box has the focus: the input method hears of
  // it at once.
  ASSERT_TRUE(Focus(form.Last));
  form.Last.SetIMEMode(forms::vbIMEOff);
  ASSERT_TRUE(Type("3k"));
  EXPECT_TRUE(Holds(form.Last, "3k")) << form.Last.Text();
  form.Last.SetIMEMode(forms::vbIMEHiragana);
  ASSERT_TRUE(Type("ka"));
  EXPECT_TRUE(WaitFor([&] { return shown.Of(form.Last) == QStringLiteral("か"); }));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(Holds(form.Last, "3kか")) << form.Last.Text();
  // Only the keys typed into the boxes that take none reached the form.
  EXPECT_EQ(form.keys.size(), 10u);
}

// Escape and Enter end a composition in its own box, over the selection it
// hid: Qt's box takes the selected text out of its own text while it shows
// the composition, so that after Escape the box shows its text and selection
// again only as the view puts them back from the form, and Enter puts the
// composed text in the selection's place. (The keys themselves are the
// input method's: under ibus they never reach the view while it composes.)
TEST_F(XInputMethod, EscapeAndEnterEndACompositionOverTheSelectionItHid) {
  ASSERT_TRUE(Focus(form.Next));
  form.Next.SetText("abc");
  form.Next.SetSelStart(1);
  form.Next.SetSelLength(1);
  auto* edit = static_cast<QLineEdit*>(WidgetOf(form.Next));
  ASSERT_EQ(edit->selectedText(), QStringLiteral("b"));
  ASSERT_TRUE(Type("ka"));
  ASSERT_TRUE(WaitFor([&] { return shown.Of(form.Next) == QStringLiteral("か"); }));
  EXPECT_EQ(Shown(form.Next), "ac") << "Qt's box shows the composition in place of the selection";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitFor([&] { return shown.Of(form.Next).isEmpty(); }));
  EXPECT_TRUE(Holds(form.Next, "abc"));
  EXPECT_EQ(Shown(form.Next), "abc");
  EXPECT_EQ(edit->selectedText(), QStringLiteral("b"));
  EXPECT_EQ(form.Next.SelStart(), 1);
  EXPECT_EQ(form.Next.SelLength(), 1);
  ASSERT_TRUE(Type("ka"));
  ASSERT_TRUE(WaitFor([&] { return shown.Of(form.Next) == QStringLiteral("か"); }));
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(Holds(form.Next, "aかc")) << form.Next.Text();
  EXPECT_EQ(Shown(form.Next), "aかc");
  EXPECT_EQ(form.Next.SelStart(), 2);
}

// A click into a box whose mode is off while a kana box composes: the
// composition ends in its own box, and the digits typed next go straight
// into the box clicked, with no composition going on there.
TEST_F(XInputMethod, ACompositionEndsInItsOwnBoxWhenTheFocusMoves) {
  ASSERT_TRUE(Focus(form.Next));
  ASSERT_TRUE(Type("ka"));
  ASSERT_TRUE(WaitFor([&] { return shown.Of(form.Next) == QStringLiteral("か"); }));
  QWidget* off = WidgetOf(form.Line);
  const QPoint at = off->mapToGlobal(off->rect().center());
  ASSERT_TRUE(Keys({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}));
  ASSERT_TRUE(WaitFor([&] { return form.ActiveControl() == &form.Line; }));
  ASSERT_TRUE(Type("12"));
  EXPECT_TRUE(Holds(form.Line, "12")) << form.Line.Text();
  EXPECT_EQ(Shown(form.Line), "12");
  EXPECT_EQ(shown.Of(form.Line), QString());
  // Qt ends the composition of the box it leaves by committing it there.
  EXPECT_EQ(form.Next.Text(), "か");
  // Back in a kana box, nothing of the old composition is left.
  ASSERT_TRUE(Focus(form.Last));
  ASSERT_TRUE(Type("ka"));
  EXPECT_TRUE(WaitFor([&] { return shown.Of(form.Last) == QStringLiteral("か"); }))
      << shown.Of(form.Last).toStdString();
  ASSERT_TRUE(Key("Return"));
  EXPECT_TRUE(Holds(form.Last, "か"));
}

}  // namespace

}  // namespace qtview

// An X server and an ibus daemon of the program's own, started before the
// QApplication so that Qt's ibus input context finds the daemon.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  qtview::test::XServer server;
  if (!server.Running()) {
    std::fprintf(stderr, "no X server for the tests: %s\n", server.Error().c_str());
    return 1;
  }
  qtview::test::UseXServer(server);
  qtview::test::InputMethodDaemon ibus(server.Display());
  if (ibus.Running()) {
    setenv("IBUS_ADDRESS_FILE", ibus.AddressFile().c_str(), 1);
    setenv("QT_IM_MODULE", "ibus", 1);
  }
  qtview::ibus_daemon = &ibus;
  int result = 1;
  {
    QApplication app(argc, argv);
    qtview::InitApplication();
    result = RUN_ALL_TESTS();
  }
  return result;
}
