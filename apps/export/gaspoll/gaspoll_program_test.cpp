// Gaspoll in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <fstream>

#include "apps/export/gaspoll/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"

namespace gaspoll {

namespace {

// Runs the form through qtview instead of a scripted interface, as only real widgets show whether
// title, button text and visibility arrive there.
TEST(GaspollWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Gaspoll");
  sheet::RecordingBackend backend;
  XlsLedgerEnv env;
  env.backend = &backend;
  SFrm_Main form(ui, env);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Gaspoll4"));
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print))->text(), QStringLiteral("出力[F4]"));
  EXPECT_FALSE(qtview::WidgetOf(form.Txt_Range[0])->isVisible()) << "the first item has no range";
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Gaspoll.png"));
  // The picture is saved and loaded again, so the size checked below is that of the PNG itself.
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  // Form sizes count 15 units to a pixel: a client width of 3000 must give 200 pixels. This needs
  // a device pixel ratio of 1, since a grab is made in device pixels.
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  form.Discard();
  // Qt carries out deleteLater only when such events are delivered; sending them here removes
  // those widgets while ui and the ledgers still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(GaspollProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(GASPOLL_PROGRAM); }

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  // Each call gets fresh ledgers. env holds only a pointer to the backend, so a form made from it
  // must be gone before this function returns.
  fixture::Ledgers ledgers;
  sheet::RecordingBackend backend;
  XlsLedgerEnv env;
  env.backend = &backend;
  // A form missing from this table is skipped by both tests below.
  check(ledgers, "Gaspoll", {qtprogram::FormOf<SFrm_Main>("SFrm_Main", env)});
}

TEST(GaspollForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(GaspollForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

}  // namespace

}  // namespace gaspoll
