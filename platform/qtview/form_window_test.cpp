// The Qt view against the model: the same key and click sequences give the
// same event logs; modal forms and message boxes leave the owner's focus
// alone; widgets follow the model and the model follows the user.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "platform/os/process.hpp"
#include "platform/qtview/convert.hpp"
#include "testing/qtview/qt_actor.hpp"
#include "testing/ui/event_cases.hpp"
#include "testing/ui/event_log_form.hpp"

namespace {

using namespace forms;
using qtview::FormWindow;
using qtview::WidgetOf;
using qtview::test::QtActor;
using qtview::test::WaitFor;
using testui::EventLog;
using testui::EventLogForm;

// The event-log form shown in a real window that has the keyboard.
struct QtShown {
  // The order of these members matters: form is built from ui and log, and since members go in
  // reverse order it is also destroyed before them.
  qtview::QtServices ui;
  EventLog log;
  EventLogForm form{ui, log};
  // Not owned. It dangles once the form has closed and the deferred delete has run, so a test that
  // closes the form must watch the window through a QPointer.
  FormWindow* window = nullptr;
  bool active = false;

  // The gtest ASSERT macros cannot be used in a constructor, so the outcome is left in window and
  // active, and a test that needs them must check them first.
  QtShown() {
    form.Show();
    window = qtview::WindowOf(form);
    if (window == nullptr) return;
    window->activateWindow();
    // The window system hands over the keyboard some time after activateWindow returns, so the
    // event loop has to run until Text1's widget has it.
    active = WaitFor([this] { return QApplication::focusWidget() == WidgetOf(form.Text1); });
    // Drops what loading, activating and the first focus have logged, so that a test's expected
    // log starts with its own first action.
    log.clear();
  }
  ~QtShown() {
    // Also runs after a test that has already unloaded the form. No event loop runs between tests,
    // so the deferred deletes are sent by hand; otherwise old windows would live on into the next
    // test.
    form.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The cast is unchecked and relies on the view having made a QLineEdit for the box.
  QLineEdit* Edit(TextBox& box) const { return static_cast<QLineEdit*>(WidgetOf(box)); }
};

// Carries just the parameter; the test body builds a new QtShown for each case, so cases share no
// form or log.
class QtEventOrder : public ::testing::TestWithParam<testui::EventCase> {};

// Plays one row of the shared case table through real widgets and compares the log with the row's
// expected one. The row's act function sees just the form and an actor, so the same table can
// drive other actors too.
TEST_P(QtEventOrder, SameLogAsTheModel) {
  const testui::EventCase& c = GetParam();
  QtShown s;
  ASSERT_NE(s.window, nullptr);
  ASSERT_TRUE(s.active) << "the window did not get the keyboard";
  // Setup may move the focus or change properties. Its queued events are run and its log entries
  // dropped before the case acts, so that neither gets mixed into the compared log.
  if (c.setup) c.setup(s.form);
  QCoreApplication::processEvents();
  s.log.clear();
  QtActor actor(*s.window);
  c.act(s.form, actor);
  EXPECT_EQ(s.log, c.expected) << c.name;
  if (c.check) c.check(s.form);
  // The widgets show what the model holds.
  ASSERT_NE(s.form.ActiveControl(), nullptr);
  // After the log, the end state is compared: the keyboard must be on the widget of the model's
  // active control, and both boxes must show the model's text.
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(*s.form.ActiveControl()));
  EXPECT_EQ(qtview::S(s.Edit(s.form.Text1)->text()), s.form.Text1.Text());
  EXPECT_EQ(qtview::S(s.Edit(s.form.Text2)->text()), s.form.Text2.Text());
}

INSTANTIATE_TEST_SUITE_P(Table, QtEventOrder, ::testing::ValuesIn(testui::KeyAndClickCases()),
                         [](const ::testing::TestParamInfo<testui::EventCase>& info) {
                           // gtest allows no spaces or punctuation in a test name, so the index is
                           // used, giving Case0, Case1 and so on; the readable name appears in the
                           // failure message.
                           return "Case" + std::to_string(info.index);
                         });

// Runs `action` once the modal window of `form` has the keyboard.
void WhenModalActive(const std::function<void(QWidget* focus)>& action) {
  // Call this before the step that opens the modal window, since that step blocks until the window
  // closes. The timer lives on the heap because this function has returned by then, and it is the
  // modal window's own event loop that makes it fire.
  auto* timer = new QTimer;
  timer->setInterval(10);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, action, started] {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* focus = QApplication::focusWidget();
    // A window can be modal before it has the keyboard. Waiting until the focus lies inside it
    // keeps the action's keys from going to the opener's widget.
    if (modal != nullptr && focus != nullptr && modal->isAncestorOf(focus)) {
      // Stopped before the action runs, as the action may run the event loop and would then be
      // started a second time. The timer is in the middle of its own signal, so it may only be
      // deleted later.
      timer->stop();
      timer->deleteLater();
      action(focus);
    } else if (started->elapsed() > 5000) {
      // After five seconds the test is failed and the modal window asked to close, so that the
      // blocked call can return instead of hanging the run.
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "the modal window never got the keyboard";
      if (modal != nullptr) modal->close();
    }
  });
  timer->start();
}

TEST(QtModal, DialogFromKeyDownRaisesNoLostFocusOnTheOpener) {
  QtShown s;
  ASSERT_TRUE(s.active);
  // The dialog lives on the stack of the KeyDown handler: Show(vbModal) returns when the dialog
  // has closed, and the last log entry shows that the handler then goes on.
  s.form.keyHooks["Text1_KeyDown"] = [&s](int16_t& k) {
    if (k != vbKeyF3) return;
    testui::LogDialog dialog(s.ui, s.log);
    dialog.Show(vbModal);
    s.log.push_back("back in Text1_KeyDown");
  };
  // Has to be armed before the press, because Press returns only after the dialog has gone.
  WhenModalActive([](QWidget* focus) {
    QTest::keyClick(focus, Qt::Key_Escape);
  });
  QtActor(*s.window).Press(vbKeyF3);
  // Text1 gets neither LostFocus nor a second GotFocus around the dialog; the opener sees only
  // Form_Activate. F3 is key 114 and makes no character, so no KeyPress follows.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 114", "Text1_KeyDown 114", "Dialog_Load", "Dialog_Activate",
                             "DlgText_GotFocus", "Dialog_Unload", "Form_Activate", "back in Text1_KeyDown"}));
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(s.form.Text1); }));
  // Window activation can arrive late. The queue is emptied and the log counted again, so that a
  // focus event raised afterwards would show as a ninth entry.
  QCoreApplication::processEvents();
  EXPECT_EQ(s.log.size(), 8u) << "window activation raised events";
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text1);
}

TEST(QtModal, KeyPressReachesTheBoxWhoseKeyDownMovedTheFocusAndOpenedADialog) {
  QtShown s;
  ASSERT_TRUE(s.active);
  // Two things happen between KeyDown and KeyPress here: the focus moves to Text2, and a modal
  // loop runs and ends.
  s.form.keyHooks["Text1_KeyDown"] = [&s](int16_t& k) {
    if (k != vbKeyReturn) return;
    s.form.Text2.SetFocus();
    testui::LogDialog dialog(s.ui, s.log);
    dialog.Show(vbModal);
  };
  WhenModalActive([](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Escape); });
  QtActor(*s.window).Press(vbKeyReturn);
  // KeyPress 13 still goes to Text1, the box that got the KeyDown, although Text2 is the active
  // control by then. Text2 also keeps the keyboard once the dialog has closed.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 13", "Text1_KeyDown 13", "Text1_LostFocus", "Text2_GotFocus",
                             "Dialog_Load", "Dialog_Activate", "DlgText_GotFocus", "Dialog_Unload", "Form_Activate",
                             "Form_KeyPress 13", "Text1_KeyPress 13"}));
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(s.form.Text2); }));
}

TEST(QtModal, MessageBoxHasTheKindsIconAndDefaultButtonAndNeedsAnAnswer) {
  QtShown s;
  ASSERT_TRUE(s.active);
  MsgResult answer = MsgResult::None;
  s.form.hooks["Command1_Click"] = [&] {
    Services& ui = s.form.Ui();
    // The last argument names the default button. The test later answers Yes, so the result cannot
    // come from the default.
    answer = ui.MsgBox("伝票を削除します。\r\nよろしいですか？", MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
    s.log.push_back(std::string("answer ") + ToString(answer));
  };
  WhenModalActive([](QWidget* focus) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // The CR LF of the message has become a single LF in the box.
    EXPECT_EQ(box->text(), QStringLiteral("伝票を削除します。\nよろしいですか？"));
    EXPECT_EQ(box->icon(), QMessageBox::Question);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("いいえ(&N)"));
    EXPECT_EQ(focus, box->defaultButton());
    QTest::keyClick(focus, Qt::Key_Escape);  // no escape: the box stays
    EXPECT_TRUE(box->isVisible());
    // Buttons are found by their caption, so the access key in brackets is part of what is
    // checked.
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == QStringLiteral("はい(&Y)")) button->click();
    }
  });
  // vbKeyA + ('O' - 'A') is 65 + 14 = 79, the O key; with Alt it is Command1's access key. The
  // button clicks, but the log shows no LostFocus for Text1.
  QtActor(*s.window).Press(vbKeyA + ('O' - 'A'), vbAltMask);
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 79 shift 4", "Text1_KeyDown 79", "Command1_Click", "answer Yes"}));
  EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == WidgetOf(s.form.Text1); }));
  EXPECT_EQ(s.log.size(), 4u);
}

TEST(QtInput, InputMethodCommitTypesOneKeyPressPerCharacter) {
  QtShown s;
  ASSERT_TRUE(s.active);
  QLineEdit* edit = s.Edit(s.form.Text1);
  // A composition without a commit string is only a draft: the model must hear nothing of it and
  // hold no text.
  QInputMethodEvent composing(QStringLiteral("かな"), {});
  QCoreApplication::sendEvent(edit, &composing);
  EXPECT_TRUE(s.log.empty());
  EXPECT_EQ(s.form.Text1.Text(), "");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("仮名ｶ"));
  QCoreApplication::sendEvent(edit, &commit);
  // Each committed character runs through KeyPress and Change before the next one starts. The
  // codes are Shift_JIS values in a signed 16-bit integer: 仮 is 0x89BC = 35260, and 35260 - 65536
  // = -30276; the half-width ｶ is the single byte 0xB6 = 182.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyPress -30276", "Text1_KeyPress -30276", "Text1_Change 仮", "Form_KeyPress -26948",
                             "Text1_KeyPress -26948", "Text1_Change 仮名", "Form_KeyPress 182", "Text1_KeyPress 182",
                             "Text1_Change 仮名ｶ"}));
  EXPECT_EQ(edit->text(), QStringLiteral("仮名ｶ"));
  EXPECT_EQ(edit->cursorPosition(), 3);
}

// A composition over a selection that the box does not take in the end (a
// locked box; a box whose KeyPress refuses the characters) leaves the box on
// screen as the model holds it: its text and its selection.
TEST(QtInput, ACompositionTheBoxDoesNotTakeLeavesItsTextOnScreen) {
  QtShown s;
  ASSERT_TRUE(s.active);
  // The two ways to refuse text: Text1 is locked, while Text2 takes the key but its KeyPress turns
  // every character into 0.
  s.form.Text1.SetLocked(true);
  s.form.keyHooks["Text2_KeyPress"] = [](int16_t& keyAscii) { keyAscii = 0; };
  for (TextBox* box : {&s.form.Text1, &s.form.Text2}) {
    SCOPED_TRACE(box->Name());
    box->SetFocus();
    box->SetText("abc");
    box->SetSelLength(3);
    QLineEdit* edit = s.Edit(*box);
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }));
    // QLineEdit deletes the selected text as soon as a composition starts over it, so a refused
    // commit has to bring back both "abc" and its selection.
    QInputMethodEvent composing(QStringLiteral("か"), {});
    QCoreApplication::sendEvent(edit, &composing);
    // Checked for the locked box only: Text2 refuses at KeyPress, which comes with the commit, so
    // a draft may show there until then.
    if (box->Locked()) {
      EXPECT_EQ(edit->text(), QStringLiteral("abc"));  // no composition shows over it
    }
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("火"));
    QCoreApplication::sendEvent(edit, &commit);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->Text(), "abc");
    EXPECT_EQ(box->SelLength(), 3);
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
  }
}

// Whatever way a widget changes its text by itself (here Qt's own insert, as
// an accessibility tool would call it), the box shows what the model holds
// again once the event loop runs; the model hears of no edit.
TEST(QtSync, ABoxThatChangesItsTextByItselfShowsTheModelsTextAgain) {
  QtShown s;
  ASSERT_TRUE(s.active);
  s.form.Text1.SetText("abc");
  s.log.clear();
  QLineEdit* edit = s.Edit(s.form.Text1);
  edit->insert(QStringLiteral("xyz"));
  EXPECT_TRUE(WaitFor([&] { return edit->text() == QStringLiteral("abc"); }));
  EXPECT_EQ(s.form.Text1.Text(), "abc");
  // Neither SetText from code nor the widget's own insert counts as an edit by the user.
  EXPECT_FALSE(s.form.Text1.Modified());
  EXPECT_TRUE(s.log.empty());
}

TEST(QtInput, IMEModeOffOrDisabledTakesTheInputMethodAway) {
  QtShown s;
  QWidget* edit = WidgetOf(s.form.Text1);
  // The attribute follows the property and not the focus, so this test does not wait for the
  // keyboard. The modes alternate between off and on, so that each later check needs a real
  // change.
  s.form.Text1.SetIMEMode(vbIMEDisable);
  EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
  s.form.Text1.SetIMEMode(vbIMEHiragana);
  EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
  s.form.Text1.SetIMEMode(vbIMEOff);
  EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
  s.form.Text1.SetIMEMode(vbIMEKatakanaSng);
  EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(QtInput, MouseSelectionReachesTheModelWithoutEvents) {
  QtShown s;
  ASSERT_TRUE(s.active);
  s.form.Text1.SetText("あいうえお");
  s.log.clear();
  // Set on the widget, as a mouse drag would do it. Positions count characters and not bytes:
  // start 1 and length 3 in あいうえお give いうえ, though each of these takes three bytes in UTF-8.
  s.Edit(s.form.Text1)->setSelection(1, 3);
  EXPECT_EQ(s.form.Text1.SelStart(), 1);
  EXPECT_EQ(s.form.Text1.SelLength(), 3);
  EXPECT_EQ(s.form.Text1.SelText(), "いうえ");
  EXPECT_TRUE(s.log.empty());
}

// The click that brings the focus leaves the box its whole text selected; a
// click into the box that has the focus puts the caret where it falls, and
// a box that selects nothing on GotFocus takes the caret where it is clicked.
// Shift+Insert, Ctrl+Insert and Shift+Delete pressed on the widget are the
// model's keys (KeyDown 45 and 46 with their shift state, no KeyPress): the
// model pastes, copies and cuts, and a KeyDown that takes the key leaves box
// and clipboard alone; the widget never acts on them by itself.
TEST(QtInput, TheInsertAndDeleteClipboardKeysAreTheModelsKeys) {
  QtShown s;
  ASSERT_TRUE(s.active);
  QtActor a(*s.window);
  QLineEdit* edit = s.Edit(s.form.Text1);
  s.form.Text1.SetText("abc");
  s.form.Text1.SetSelLength(3);
  // Holds a tab and a line break on purpose: the paste below gives "x y", with the tab turned into
  // a space and nothing taken from the line break on.
  s.ui.SetClipboardText("x\ty\r\nz");
  s.log.clear();
  a.Press(vbKeyInsert, vbShiftMask);
  EXPECT_EQ(s.form.Text1.Text(), "x y");
  EXPECT_EQ(edit->text(), QStringLiteral("x y"));
  // Replacing the selection with the pasted text raises one Change and not one for the removal and
  // one for the insert.
  EXPECT_EQ(s.log, (EventLog{"Form_KeyDown 45 shift 1", "Text1_KeyDown 45", "Text1_Change x y"}));
  a.Press(vbKeyA, vbCtrlMask);
  // Emptied before the copy, and again before the cut, so that finding "x y" there proves that the
  // key just pressed wrote it.
  s.ui.SetClipboardText("");
  a.Press(vbKeyInsert, vbCtrlMask);
  EXPECT_EQ(s.ui.ClipboardText(), "x y");
  s.ui.SetClipboardText("");
  a.Press(vbKeyDelete, vbShiftMask);
  EXPECT_EQ(s.ui.ClipboardText(), "x y");
  EXPECT_EQ(s.form.Text1.Text(), "");
  EXPECT_EQ(edit->text(), QString());

  // Setting the key code to 0 in KeyDown takes the key away from the box.
  s.form.keyHooks["Text1_KeyDown"] = [](int16_t& keyCode) {
    if (keyCode == vbKeyInsert || keyCode == vbKeyDelete) keyCode = 0;
  };
  s.form.Text1.SetText("abc");
  s.form.Text1.SetSelLength(3);
  // A value that differs from the box's text shows any leak: a paste would turn the box into "q",
  // and a copy or cut would put "abc" on the clipboard.
  s.ui.SetClipboardText("q");
  for (const int16_t shift : {vbShiftMask, vbCtrlMask}) {
    a.Press(vbKeyInsert, shift);
    a.Press(vbKeyDelete, shift);
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.Text1.Text(), "abc");
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_EQ(s.ui.ClipboardText(), "q");
}

// The entries of a box's menu as a right click opens it: caption, and
// whether it is enabled ("-" for a separator). The menu closes unchosen.
std::vector<std::pair<QString, bool>> BoxMenuEntries(QWidget* widget) {
  std::vector<std::pair<QString, bool>> entries;
  // Queued before the menu opens, because opening it may block in a loop of its own. The callback
  // writes to the local list by reference; the processEvents call below makes sure that it has run
  // before the function returns, even if no menu came up. The list is then empty.
  QTimer::singleShot(0, [&entries] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions()) {
      entries.emplace_back(action->isSeparator() ? QStringLiteral("-") : action->text(), action->isEnabled());
    }
    menu->close();
  });
  const QPoint at = widget->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
  QCoreApplication::sendEvent(widget, &event);
  QCoreApplication::processEvents();
  return entries;
}

// The box menu is the view's own, with the model's undo first, enabled
// while the box has an edit to undo and takes edits; Qt's boxes keep no undo
// of their own.
TEST(QtInput, TheBoxMenuOffersTheModelsUndoFirst) {
  QtShown s;
  ASSERT_TRUE(s.active);
  QtActor a(*s.window);
  QLineEdit* edit = s.Edit(s.form.Text1);
  s.form.Text1.SetText("abc");
  s.form.Text1.SetSelStart(3);
  // A popup can take the activation away from the form's window, so it is fetched back before the
  // next typed key needs it.
  const auto openMenu = [&] {
    const auto entries = BoxMenuEntries(edit);
    if (QApplication::activeWindow() != s.window) {
      s.window->activateWindow();
      WaitFor([&] { return QApplication::activeWindow() == s.window; });
    }
    return entries;
  };
  // SetText from code leaves nothing to undo, so the first entry starts out disabled.
  auto entries = openMenu();
  ASSERT_EQ(entries.size(), 8u);
  EXPECT_EQ(entries[0], std::make_pair(QStringLiteral("元に戻す(&U)"), false));
  EXPECT_EQ(entries[1].first, QStringLiteral("-"));
  EXPECT_EQ(entries[2].first, QStringLiteral("切り取り(&T)"));
  a.Type("d");
  EXPECT_EQ(openMenu()[0], std::make_pair(QStringLiteral("元に戻す(&U)"), true));
  EXPECT_FALSE(edit->isUndoAvailable());
  // The typed "d" could still be undone, but a locked box takes no edits, so the entry is
  // disabled. Unlocking brings the same undo step back: Ctrl+Z (65 + 25 = 90) then turns "abcd"
  // into "abc".
  s.form.Text1.SetLocked(true);
  EXPECT_EQ(openMenu()[0], std::make_pair(QStringLiteral("元に戻す(&U)"), false));
  s.form.Text1.SetLocked(false);
  a.Press(vbKeyA + ('Z' - 'A'), vbCtrlMask);
  EXPECT_EQ(edit->text(), QStringLiteral("abc"));
  EXPECT_FALSE(edit->isUndoAvailable());
  EXPECT_FALSE(edit->isRedoAvailable());
}

TEST(QtInput, OnlyAClickIntoTheFocusedBoxMovesTheCaretOfABoxThatSelectsAll) {
  QtShown s;
  ASSERT_TRUE(s.active);
  s.form.Text2.SetText("2026/12/17");
  // Selects all ten characters of the date on GotFocus, as many entry fields do.
  s.form.hooks["Text2_GotFocus"] = [&s] {
    s.form.Text2.SetSelStart(0);
    s.form.Text2.SetSelLength(10);
  };
  QLineEdit* edit = s.Edit(s.form.Text2);
  // Three pixels from the left edge falls before the first character, so a click that places the
  // caret gives position 0.
  const QPoint left(3, edit->height() / 2);
  QTest::mouseClick(edit, Qt::LeftButton, {}, left);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text2);
  EXPECT_EQ(s.form.Text2.SelStart(), 0);
  EXPECT_EQ(s.form.Text2.SelLength(), 10);
  EXPECT_EQ(edit->selectedText(), QStringLiteral("2026/12/17"));

  // The same click again, now with the focus already in the box: the selection goes and the caret
  // is placed.
  QTest::mouseClick(edit, Qt::LeftButton, {}, left);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.Text2.SelStart(), 0);
  EXPECT_EQ(s.form.Text2.SelLength(), 0);
  EXPECT_FALSE(edit->hasSelectedText());

  // Text1 has no GotFocus hook. Its caret is put at 1 first, and the middle of the box lies beyond
  // the short text, so ending at 3 shows that the click decided and not the old caret.
  s.form.Text1.SetText("abc");
  s.form.Text1.SetSelStart(1);
  QTest::mouseClick(s.Edit(s.form.Text1), Qt::LeftButton, {}, s.Edit(s.form.Text1)->rect().center());
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text1);
  EXPECT_EQ(s.form.Text1.SelStart(), 3);
}

TEST(QtSync, WidgetsFollowTheModel) {
  QtShown s;
  ASSERT_NE(s.window, nullptr);
  s.form.Text2.SetEnabled(false);
  EXPECT_FALSE(WidgetOf(s.form.Text2)->isEnabled());
  // Text3 sits inside Frame1, so disabling the frame must disable its widget too, without a change
  // to Text3 itself.
  s.form.Frame1.SetEnabled(false);
  EXPECT_FALSE(WidgetOf(s.form.Text3)->isEnabled());
  s.form.Command2.SetVisible(false);
  EXPECT_FALSE(WidgetOf(s.form.Command2)->isVisible());
  s.form.Command1.SetCaption("登録[F7]");
  EXPECT_EQ(static_cast<QPushButton*>(WidgetOf(s.form.Command1))->text(), QStringLiteral("登録[F7]"));
  // The model's colours hold red in the lowest byte: 0x00C0FFFF is blue 0xC0 = 192, green 255 and
  // red 255, which QColor takes in the order 255, 255, 192.
  s.form.Text1.SetBackColor(0x00C0FFFF);
  EXPECT_EQ(WidgetOf(s.form.Text1)->palette().color(QPalette::Base), QColor(255, 255, 192));
  s.form.List1.AddItem("もも");
  // The index counts from 0, so 3 is the entry just added, the fourth.
  s.form.List1.SetListIndex(3);
  auto* list = static_cast<QListWidget*>(WidgetOf(s.form.List1));
  EXPECT_EQ(list->count(), 4);
  EXPECT_EQ(list->currentRow(), 3);
  s.form.Label1.SetCaption("得意先(&K):");
  // A label shows its caption without the access key mark: "(&K)" becomes "(K)", while the menu
  // entry below keeps its "&".
  EXPECT_EQ(static_cast<QLabel*>(WidgetOf(s.form.Label1))->text(), QStringLiteral("得意先(K):"));
  EXPECT_EQ(WidgetOf(s.form.Text3)->parentWidget(), WidgetOf(s.form.Frame1));
  EXPECT_EQ(WidgetOf(s.form.Text1)->toolTip(), QStringLiteral("取引先を入力します。"));
  s.form.MENU_WRITE.SetEnabled(false);
  EXPECT_FALSE(s.window->ActionOf(s.form.MENU_WRITE)->isEnabled());
  // Qt shows the part of an action's text after the tab as the shortcut column of the menu.
  EXPECT_EQ(s.window->ActionOf(s.form.MENU_WRITE)->text(), QStringLiteral("登録(&W)\tCtrl+W"));
}

TEST(QtSync, ABoxShowsItsSelectionAgainWhenTheFocusComesBack) {
  QtShown s;
  ASSERT_TRUE(s.active);
  s.form.Text1.SetText("得意先");
  s.form.Text1.SetSelStart(0);
  s.form.Text1.SetSelLength(3);
  // The focus goes away and back without the event loop running in between; the selection has to
  // survive in the model and on screen.
  s.form.Text2.SetFocus();
  s.form.Text1.SetFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.Text1.SelLength(), 3);
  EXPECT_EQ(s.Edit(s.form.Text1)->selectedText(), QStringLiteral("得意先"));
}

TEST(QtSync, KeyboardFocusReturnsWhenTheFocusedBoxsFrameIsEnabledAgain) {
  QtShown s;
  ASSERT_TRUE(s.active);
  s.form.Text3.SetFocus();
  // Qt takes the keyboard from a widget that gets disabled. The model keeps Text3 as its active
  // control, so the view has to give the keyboard back when the frame is enabled again.
  s.form.Frame1.SetEnabled(false);
  s.form.Frame1.SetEnabled(true);
  QCoreApplication::processEvents();
  EXPECT_EQ(s.form.ActiveControl(), &s.form.Text3);
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(s.form.Text3));
  // Only the move from Text1 to Text3 is logged; switching the frame off and on raises no focus
  // events.
  EXPECT_EQ(s.log, (EventLog{"Text1_LostFocus", "Text3_GotFocus"}));
}

TEST(QtInput, AThirdQuickPressOnAListEntryIsAClickAgain) {
  QtShown s;
  ASSERT_TRUE(s.active);
  QtActor actor(*s.window);
  actor.DblClickItem(s.form.List1, 1);
  auto* view = static_cast<QListWidget*>(WidgetOf(s.form.List1));
  // Sent to the viewport, since that is the widget of a Qt item view that receives the mouse. It
  // follows the double click at once, so it is the third quick press on the same entry.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, actor.ItemCenter(s.form.List1, 1));
  QCoreApplication::processEvents();
  EXPECT_EQ(s.log, (EventLog{"Text1_LostFocus", "List1_GotFocus", "List1_Click 1", "List1_DblClick 1",
                             "List1_Click 1"}));
}

TEST(QtSync, StatusBarShowsTheFocusedControlsTooltip) {
  QtShown s;
  ASSERT_TRUE(s.active);
  // Tab moves to the next control, whose tooltip the bar must then show.
  QtActor(*s.window).Press(vbKeyTab);
  auto* label = WidgetOf(s.form.StatusBar1)->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), QStringLiteral("備考を入力します。"));
}

TEST(QtWindow, CloseBoxAsksTheForm) {
  QtShown s;
  ASSERT_NE(s.window, nullptr);
  // Turns null when the window is deleted, which the last check relies on; s.window would dangle
  // there.
  QPointer<FormWindow> window = s.window;
  s.form.cancelClose = true;
  window->close();
  // A cancelled QueryUnload ends the close: no Form_Unload follows and the window stays. The
  // second close asks again, which gives the second QueryUnload entry.
  EXPECT_EQ(s.log, (EventLog{"Form_QueryUnload 0"}));
  EXPECT_TRUE(window->isVisible());
  s.form.cancelClose = false;
  window->close();
  EXPECT_EQ(s.log, (EventLog{"Form_QueryUnload 0", "Form_QueryUnload 0", "Form_Unload"}));
  EXPECT_FALSE(s.form.IsLoaded());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST(QtWindow, RunMainFormReturnsWhenTheMainFormUnloads) {
  qtview::QtServices ui;
  EventLog log;
  EventLogForm form(ui, log);
  // Set up first because RunMainForm blocks; the timer fires in its loop and closes the form as
  // the user would.
  QTimer::singleShot(50, [&form] { User(form).Close(); });
  EXPECT_EQ(ui.RunMainForm(form), 0);
  EXPECT_EQ(log, (EventLog{"Form_Load", "Form_Activate", "Text1_GotFocus", "Form_QueryUnload 0", "Form_Unload"}));
}

// The colour at the middle of a window's icon as Qt draws it.
QRgb IconColour(const QWidget& window) {
  // Masks off the alpha byte so that the result compares with plain 0xRRGGBB values. The test
  // pictures have one colour, so a single pixel is enough.
  return window.windowIcon().pixmap(16, 16).toImage().pixel(8, 8) & 0xFFFFFF;
}

TEST(QtWindow, TheProgramIconShowsOnEveryWindowThatNamesNoneOfItsOwn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto picture = [&folder](const char* name, Qt::GlobalColor colour) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, "PNG"));
    return qtview::S(path);
  };
  const std::string program = picture("program.png", Qt::red);
  const std::string own = picture("own.png", Qt::blue);
  EXPECT_FALSE(qtview::SetProgramIcon(qtview::S(folder.filePath(QStringLiteral("missing.png")))));
  EXPECT_FALSE(qtview::SetProgramIcon(""));
  ASSERT_TRUE(qtview::SetProgramIcon(program));
  // A failed call after a good one must leave the program icon in place; the red icon checked
  // below proves it.
  EXPECT_FALSE(qtview::SetProgramIcon(qtview::S(folder.filePath(QStringLiteral("missing.png")))));

  QtShown s;
  ASSERT_TRUE(s.active);
  EXPECT_EQ(IconColour(*s.window), 0xFF0000u);
  // A dialog the form opens and a message box show it too.
  std::vector<QRgb> shown;
  s.form.keyHooks["Text1_KeyDown"] = [&s](int16_t& k) {
    if (k == vbKeyF3) testui::LogDialog(s.ui, s.log).Show(vbModal);
    if (k == vbKeyF4) s.form.Ui().MsgBox("確認", MsgKind::Information);
  };
  // The key is also the case: F3 opens the dialog, which Escape closes, and F4 the message box,
  // which Return answers.
  for (int16_t key : {vbKeyF3, vbKeyF4}) {
    WhenModalActive([&shown, key](QWidget* focus) {
      shown.push_back(IconColour(*QApplication::activeModalWidget()));
      QTest::keyClick(focus, key == vbKeyF3 ? Qt::Key_Escape : Qt::Key_Return);
    });
    QtActor(*s.window).Press(key);
  }
  EXPECT_EQ(shown, (std::vector<QRgb>{0xFF0000u, 0xFF0000u}));
  // A form that names its own icon keeps it.
  s.form.SetIcon(own);
  EXPECT_EQ(IconColour(*s.window), 0x0000FFu);
  // The icon belongs to the whole application, so it is reset for the tests that follow.
  QApplication::setWindowIcon(QIcon());
}

}  // namespace

namespace {

TEST(QtWindow, TheFirstWindowTakesTheStyleItsStarterAskedFor) {
  struct Case {
    int style;
    bool visible;
    bool minimized;
    bool maximized;
    // Style 0 keeps the window hidden but does not mark it as shown without activation; only 4 and
    // 6 do that.
    bool activates;
  } cases[] = {{-1, true, false, false, true}, {0, false, false, false, true}, {1, true, false, false, true},
               {2, true, true, false, true},   {3, true, false, true, true},   {4, true, false, false, false},
               {6, true, true, false, false}};
  for (const Case& c : cases) {
    // New services for each case, because the style is used up by the first window shown through
    // them.
    qtview::QtServices ui;
    ui.SetFirstWindowStyle(c.style);
    EventLog log;
    EventLogForm form(ui, log);
    form.Show();
    FormWindow* window = qtview::WindowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->isVisible(), c.visible) << c.style;
    EXPECT_EQ(window->isMinimized(), c.minimized) << c.style;
    EXPECT_EQ(window->isMaximized(), c.maximized) << c.style;
    // The attribute says the opposite of the column, hence the negation.
    EXPECT_EQ(!window->testAttribute(Qt::WA_ShowWithoutActivating), c.activates) << c.style;
    // Only the first window: a second form appears normally.
    EventLogForm second(ui, log);
    second.Show();
    ASSERT_NE(qtview::WindowOf(second), nullptr);
    EXPECT_TRUE(qtview::WindowOf(second)->isVisible());
    EXPECT_FALSE(qtview::WindowOf(second)->isMinimized());
    second.Discard();
    form.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(QtWindow, TheWindowStyleVariableIsTakenOnce) {
  for (const auto& [value, style] : std::vector<std::pair<const char*, int>>{
           {"2", 2}, {"6", 6}, {"0", 0}, {"5", -1}, {"7", -1}, {"12", -1}, {"", -1}, {"x", -1}}) {
    ::setenv(os::kWindowStyleVariable, value, 1);
    // The whole value is judged: "12" gives -1 and is not read as the valid style 1. Unusable
    // values fall back to -1.
    EXPECT_EQ(qtview::TakeWindowStyle(), style) << value;
    // The variable is removed even when its value was unusable. Child processes inherit the
    // environment, so a value left there would reach programs started later.
    EXPECT_EQ(std::getenv(os::kWindowStyleVariable), nullptr);
  }
  EXPECT_EQ(qtview::TakeWindowStyle(), -1);
}

TEST(QtWindow, TheScreenComesFromThePrimaryScreen) {
  qtview::QtServices ui;
  const forms::ScreenInfo screen = ui.Screen();
  const QScreen* primary = QGuiApplication::primaryScreen();
  ASSERT_NE(primary, nullptr);
  EXPECT_EQ(screen.width, primary->geometry().width());
  // The work height leaves out what the desktop reserves, such as a task bar, while the width
  // above is that of the full screen.
  EXPECT_EQ(screen.workHeight, primary->availableGeometry().height());
  // An inch has 1440 twips, so a screen of 96 dots per inch gives 1440 / 96 = 15.
  EXPECT_EQ(screen.twipsPerPixelX, qRound(1440.0 / primary->logicalDotsPerInchX()));
  EXPECT_GT(screen.twipsPerPixelY, 0);
}

TEST(QtFileDialog, FilterPatternsMatchWithoutCase) {
  const QStringList filters =
      qtview::FileDialogFilters("CSVファイル (*.CSV)|*.CSV|全てのファイル (*.*)|*.*");
  ASSERT_EQ(filters.size(), 2);
  // Each letter becomes a pair such as [cC], so the pattern itself finds both cases where file
  // names are case-sensitive.
  EXPECT_EQ(filters[0], QStringLiteral("CSVファイル (*.[cC][sS][vV])"));
  // "*.*" has to become "*", or names without a dot, such as README, would not match.
  EXPECT_EQ(filters[1], QStringLiteral("全てのファイル (*)"));
  const auto matches = [](const QString& filter, const QString& name) {
    // Takes what stands between the last "(" and the closing ")", here *.[cC][sS][vV]. Qt's
    // wildcard expression is anchored at both ends, which is why goods.csv.bak does not match.
    const QString pattern = filter.mid(filter.lastIndexOf(QLatin1Char('(')) + 1).chopped(1);
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch();
  };
  for (const char* name : {"商品.CSV", "goods.csv", "Goods.Csv"}) EXPECT_TRUE(matches(filters[0], name)) << name;
  for (const char* name : {"goods.txt", "goods.csv.bak", "csv"}) EXPECT_FALSE(matches(filters[0], name)) << name;
  EXPECT_TRUE(matches(filters[1], QStringLiteral("README")));
  // Patterns separated by semicolons come out separated by spaces, the form that Qt's filters use.
  EXPECT_EQ(qtview::FileDialogFilters("テキスト (*.txt;*.prn)|*.txt;*.prn")[0],
            QStringLiteral("テキスト (*.[tT][xX][tT] *.[pP][rR][nN])"));
}

TEST(QtFileDialog, AChosenFileIsReturnedAndACancelLeavesThePath) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = QDir(dir.path()).filePath(QStringLiteral("goods.csv"));
  // Creates an empty file for the dialog to choose; the temporary QFile closes it at the end of
  // the statement.
  QFile(file).open(QIODevice::WriteOnly);
  qtview::QtServices ui;
  const auto answer = [&](bool accept) {
    // Queued before OpenFile blocks. accept is captured by value because the outer call has
    // returned by the time the timer fires.
    QTimer::singleShot(0, [&, accept] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
      if (accept) {
        dialog->selectFile(file);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
      } else {
        dialog->reject();
      }
    });
  };
  // The path goes in as the starting place and comes out as the choice. First it names the folder
  // and in the second round the chosen file; both times the dialog must open in the same folder.
  std::string path = dir.path().toStdString() + "/";
  answer(true);
  EXPECT_TRUE(ui.OpenFile("", "CSVファイル (*.CSV)|*.CSV", path));
  EXPECT_EQ(path, file.toStdString());
  answer(false);
  EXPECT_FALSE(ui.OpenFile("", "CSVファイル (*.CSV)|*.CSV", path));
  EXPECT_EQ(path, file.toStdString());
}

}  // namespace
