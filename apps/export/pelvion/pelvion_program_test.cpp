// Pelvion in a real window of the Qt view, grabbed offscreen, and the
// program itself started as its own process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QComboBox>

#include <filesystem>
#include <fstream>

#include "apps/export/pelvion/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"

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
  std::string ExeName() const override { return "Pelvion"; }

 private:
  std::string folder_;
};

TEST(PelvionWindow, TheMainFormShowsInARealWindow) {
  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  TestServices ui(ledgers.Folder().Root().string());
  sheet::RecordingBackend backend;
  PelvionEnv env;
  env.backend = &backend;
  SFrm_Main form(ui, env);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Pelvion4"));
  auto* print = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Cmd_Print));
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->text(), QStringLiteral("出力[F4]"));
  auto* items = qobject_cast<QComboBox*>(qtview::WidgetOf(form.Cmb_SearchItem));
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->currentText(), QStringLiteral("発注日"));
  EXPECT_FALSE(qtview::WidgetOf(form.PBar_Print)->isVisible());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Pelvion.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  const QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(PelvionProgram, StartsAndASecondCopyEndsAtOnce) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QStringLiteral(PELVION_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Still running after a while: its window (or its start-up message) waits for the user.
  EXPECT_FALSE(first.waitForFinished(3000));
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QStringLiteral(PELVION_PROGRAM), {});
  ASSERT_TRUE(second.waitForStarted(10000));
  EXPECT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(10000);
}

}  // namespace
