// Morvane as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture, and the program itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>

#include "apps/admin/backup/backup_form.hpp"
#include "apps/admin/import/import_screen.hpp"
#include "apps/admin/ledger/kanri_defaults.hpp"
#include "apps/admin/ledger/ledger_file.hpp"
#include "apps/admin/main/data_init.hpp"
#include "apps/admin/main/main_form.hpp"
#include "apps/admin/main/numbering_dialog.hpp"
#include "apps/admin/rebuild/rebuild_screen.hpp"
#include "apps/admin/settings/entry_options.hpp"
#include "apps/admin/settings/field_modes.hpp"
#include "apps/admin/settings/function_keys.hpp"
#include "apps/admin/settings/input_order.hpp"
#include "apps/admin/settings/invoice_date.hpp"
#include "apps/admin/settings/slip_input_items.hpp"
#include "common/data/fkeys.hpp"
#include "platform/forms/keys.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "platform/qtview/widgets.hpp"
#include "testing/datafolder/data_folder.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The real services with the program folder of the test.
class TestServices : public qtview::QtServices {
 public:
  explicit TestServices(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() const override { return folder_; }

 private:
  std::string folder_;
};

// Pixels of an area that differ clearly from its top-left colour.
int InkPixels(const QImage& image, const QRect& area) {
  const QRgb background = image.pixel(area.topLeft());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) ++ink;
    }
  }
  return ink;
}

// A program folder beside the data folder of `data`, registered: CommonV4.INI
// names the data folder, whose ledger holds a company name.
fs::path RegisteredProgramFolder(const fixture::DataFolder& data) {
  const fs::path programs = data.Root() / "bin";
  fs::create_directories(programs);
  std::string folder = data.DataDir();
  folder.pop_back();
  int16_t err = 0;
  EXPECT_TRUE(Fnc_OpenKanriSlot(folder + "/KANRI.QRV", err));
  EXPECT_TRUE(Fnc_WriteNewKanriRecords(0, 0));
  EXPECT_EQ(Fnc_UpdateKanriRecord<Typ_Kanri>(KanriRecCompany, [](Typ_Kanri& r) { r.KanriName[0].Set("株式会社見本"); }),
            KanriUpdate::Done);
  Fnc_CloseKanriSlot();
  std::ofstream(programs / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=" << folder << "\r\n";
  return programs;
}

TEST(MorvaneWindow, MainFormShowsTheRegistrationInARealWindow) {
  fixture::DataFolder data;
  TestServices ui(RegisteredProgramFolder(data).string());
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Morvane4"));

  // The model's state reaches the widgets.
  auto* name = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[0]));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("株式会社見本"));
  auto* registerButton = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command1[0]));
  ASSERT_NE(registerButton, nullptr);
  EXPECT_EQ(registerButton->text(), QStringLiteral("登録[F7]"));
  EXPECT_TRUE(window->ActionOf(form.MENU_BackUp)->isEnabled());
  EXPECT_TRUE(window->ActionOf(form.MENU_BackUp2)->isEnabled());
  EXPECT_TRUE(window->ActionOf(form.MENU_DATA_INIT)->isVisible());
  EXPECT_TRUE(window->ActionOf(form.Menu_GetData)->isEnabled());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Morvane.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  image = image.convertToFormat(QImage::Format_RGB32);
  // The captions of the labels and the red notice were drawn.
  EXPECT_GT(InkPixels(image, QRect(16, 20, 120, 16)), 60);
  const QRect notice(16, 168, 400, 30);
  int red = 0;
  for (int y = notice.top(); y <= notice.bottom(); ++y) {
    for (int x = notice.left(); x <= notice.right(); ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 160 && c.green() < 96 && c.blue() < 96) ++red;
    }
  }
  EXPECT_GT(red, 60);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// F8 opens Qt's folder dialog, which speaks Japanese whatever the desktop's
// language is.
TEST(MorvaneWindow, FolderBrowserOfF8ShowsJapaneseButtons) {
  fixture::DataFolder data;
  TestServices ui(RegisteredProgramFolder(data).string());
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));

  QStringList buttons;
  QString title;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll.stop();
    title = dialog->windowTitle();
    for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
    }
    dialog->reject();
  });
  poll.start();
  form.InputKeyStroke(forms::vbKeyF8, 0, 0);
  poll.stop();

  EXPECT_EQ(title, QStringLiteral("フォルダを選択して下さい。"));
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("選択(&C)"), QStringLiteral("キャンセル")}));
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MorvaneWindow, ImportScreenShowsItsControlsInARealWindow) {
  fixture::DataFolder data;
  TestServices ui(RegisteredProgramFolder(data).string());
  FKeyTable = Fnc_GetBlankFKeyTable();
  Fnc_SetDefaultFKeyTable(FKeyTable);
  SFrm_Sub13 form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("外部データ取り込み"));
  for (auto [button, text] : {std::pair{&form.Command1, "参照[F8]"}, std::pair{&form.Command2[0], "取り込み[F7]"},
                              std::pair{&form.Command2[1], "戻る[ESC]"}}) {
    auto* widget = qobject_cast<QPushButton*>(qtview::WidgetOf(*button));
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->text(), QString::fromUtf8(text));
  }
  // The file box stands inside the frame at its own position.
  QWidget* box = qtview::WidgetOf(form.Text1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->parentWidget(), qtview::WidgetOf(form.Frame1));
  EXPECT_EQ(box->geometry(), QRect(16, 66, 469, 97));
  const QImage image = window->ClientArea()->grab().toImage();
  EXPECT_EQ(image.size(), QSize(519, 307));
  image.save(QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("ImportScreen.png")), "PNG");
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The wheel over the tab strip of 入力時IMEモード設定 turns no tab: the tab
// on screen stays the one whose list the form shows and registers; a click
// on a tab turns it through the form.
TEST(MorvaneWindow, TheWheelOverTheTabStripTurnsNoTab) {
  fixture::Ledgers ledgers;
  TestServices ui(ledgers.Folder().Root().string());
  SFrm_Sub05 form(ui, ledgers.Folder().DataDir() + "KANRI.QRV");
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  QTabBar* bar = static_cast<qtview::TabStripWidget*>(qtview::WidgetOf(form.TabStrip1))->Bar();
  ASSERT_EQ(bar->currentIndex(), 0);
  const QPoint at = bar->tabRect(0).center();
  for (const int turn : {-120, 120, -120}) {
    QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(form.TabStrip1.SelectedIndex(), 1);
  }
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(form.TabStrip1.SelectedIndex(), 3);
  EXPECT_EQ(bar->currentIndex(), 2);
  EXPECT_TRUE(form.Frame1[2].Visible());
  EXPECT_FALSE(form.Frame1[0].Visible());
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The wheel over the import's drop-down list of ledgers turns its entry
// through the form (as a click on the entry), never on screen only.
TEST(MorvaneWindow, TheWheelOverTheImportsLedgerListTurnsTheFormsEntry) {
  fixture::DataFolder data;
  TestServices ui(RegisteredProgramFolder(data).string());
  FKeyTable = Fnc_GetBlankFKeyTable();
  Fnc_SetDefaultFKeyTable(FKeyTable);
  SFrm_Sub13 form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  auto* combo = qobject_cast<QComboBox*>(qtview::WidgetOf(form.Combo1));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(form.Combo1.ListIndex(), 0);
  const QPoint at = combo->rect().center();
  for (const auto& [turn, entry] : {std::pair{-120, 1}, std::pair{-120, 1}, std::pair{120, 0}}) {
    QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(combo, &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Combo1.ListIndex(), entry);
    EXPECT_EQ(combo->currentIndex(), entry);
  }
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A press into the selected text of the data-folder box (a multi-line box)
// and a move away start no drag of the text out of the box (a drop on
// another window would take it out of the box on screen only): the press
// puts the caret, the move selects, and the box holds what it shows.
TEST(MorvaneWindow, TheDataFolderBoxStartsNoDragOfItsText) {
  fixture::DataFolder data;
  TestServices ui(RegisteredProgramFolder(data).string());
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  window->activateWindow();
  forms::TextBox& box = form.Text1[3];
  auto* edit = qobject_cast<QPlainTextEdit*>(qtview::WidgetOf(box));
  ASSERT_NE(edit, nullptr);
  box.SetFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == edit; }));
  const std::string folder = box.Text();
  ASSERT_FALSE(folder.empty());
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(forms::CharCount(folder)));
  ASSERT_TRUE(edit->textCursor().hasSelection());

  QWidget* area = edit->viewport();
  const QPoint from = edit->cursorRect(edit->textCursor()).center() - QPoint(20, 0);
  const QPoint to = from + QPoint(0, 3 * QApplication::startDragDistance() + area->height());
  const int pressed = edit->cursorForPosition(from).position();
  ASSERT_LT(pressed, static_cast<int>(edit->toPlainText().size()));
  QTest::mousePress(area, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) {
    const QPoint pos = from + (to - from) * step / 4;
    QMouseEvent move(QEvent::MouseMove, pos, area->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
  }
  EXPECT_TRUE(edit->findChildren<QDrag*>().isEmpty()) << "a drag of the text started";
  QTest::mouseRelease(area, Qt::LeftButton, {}, to);
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Text(), folder);
  EXPECT_EQ(edit->toPlainText().toStdString(), folder);
  // Selected from the press to the end of the text, on screen as in the box.
  const QTextCursor shown = edit->textCursor();
  EXPECT_EQ(shown.selectionStart(), pressed);
  EXPECT_EQ(shown.selectionEnd(), edit->toPlainText().size());
  EXPECT_EQ(box.SelStart(), pressed);
  EXPECT_EQ(box.SelLength(), shown.selectionEnd() - pressed);
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MorvaneProgram, StartsAndASecondCopyEndsAtOnce) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(MORVANE_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Still running after a while: its main form is up and waits for the user.
  EXPECT_FALSE(first.waitForFinished(8000));
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(MORVANE_PROGRAM), {});
  ASSERT_TRUE(second.waitForStarted(10000));
  EXPECT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(10000);
}

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  // The settings screens work on the management ledger of the data folder.
  const std::string kanri = ledgers.Folder().DataDir() + "KANRI.QRV";
  using qtprogram::FormOf;
  check(
      ledgers, "Morvane",
      {FormOf<SFrm_Main>("SFrm_Main"), FormOf<SFrm_Sub01>("SFrm_Sub01"), FormOf<SFrm_Sub02>("SFrm_Sub02", kanri),
       FormOf<SFrm_Sub03>("SFrm_Sub03", kanri), FormOf<SFrm_Sub04>("SFrm_Sub04"),
       FormOf<SFrm_Sub05>("SFrm_Sub05", kanri), FormOf<SFrm_Sub06>("SFrm_Sub06", kanri),
       FormOf<SFrm_Sub07>("SFrm_Sub07", kanri), FormOf<SFrm_Sub09>("SFrm_Sub09", kanri),
       FormOf<SFrm_Sub10>("SFrm_Sub10"), FormOf<SFrm_Sub11>("SFrm_Sub11"), FormOf<SFrm_Sub12>("SFrm_Sub12"),
       FormOf<SFrm_Sub13>("SFrm_Sub13"), FormOf<SFrm_Sub14>("SFrm_Sub14", kanri)});
}

TEST(MorvaneForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(MorvaneForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

}  // namespace

}  // namespace morvane
