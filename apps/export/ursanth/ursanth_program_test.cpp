// Ursanth in a real window of the Qt view, grabbed offscreen, and the program
// itself started as its own process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>

#include <fstream>

#include "apps/export/ursanth/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/qt_program.hpp"

namespace ursanth {

namespace {

TEST(UrsanthWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Ursanth");
  sheet::RecordingBackend backend;
  UrsanthEnv env;
  env.backend = &backend;
  SFrm_Main form(ui, env);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Ursanth4"));
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print))->text(), QStringLiteral("出力[F4]"));
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_CustRef))->text(), QStringLiteral("一覧[F3]"));
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Ursanth.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(UrsanthProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(URSANTH_PROGRAM); }

TEST(UrsanthForms, EveryFormShowsItsCaptionsWhole) {
  fixture::Ledgers ledgers;
  sheet::RecordingBackend backend;
  UrsanthEnv env;
  env.backend = &backend;
  qtprogram::ExpectCaptionsFit(ledgers, "Ursanth", {qtprogram::FormOf<SFrm_Main>("SFrm_Main", env)});
}

}  // namespace

}  // namespace ursanth
