/*
 * Stands in for the user in window tests: it answers message boxes, waits on the event loop,
 * measures drawn pixels and runs a program as two processes.
 */
#include "testing/qtprogram/qt_program.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>


namespace qtprogram {

forms::MsgResult MessageRecordingServices::MsgBox(std::string_view text, forms::MsgKind, forms::MsgButtons buttons,
                                                  forms::MsgResult defaultButton, std::string_view) {
  shown_.emplace_back(text);
  // A default button wins over the kind of box: YesNo with No as default gives No, YesNo without a
  // default gives Yes.
  if (defaultButton != forms::MsgResult::None) return defaultButton;
  return buttons == forms::MsgButtons::YesNo ? forms::MsgResult::Yes : forms::MsgResult::OK;
}

void MessageRecordingServices::Verify() {
  // The whole lists are compared, so order, repeats and extra messages count. EXPECT_EQ goes on
  // after a mismatch, and the clearing below keeps it out of the next Verify.
  EXPECT_EQ(shown_, expected_) << "the messages shown";
  shown_.clear();
  expected_.clear();
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  // `done` is asked before the clock, so a condition that already holds succeeds without an event
  // being run.
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QImage GrabAsPng(QWidget& widget, const QString& name) {
  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(name);
  if (!widget.grab().save(path, "PNG")) return {};
  const QImage image(path);
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

int InkIn(const QImage& image, const QRect& area, QRgb background) {
  int ink = 0;
  // QRect's bottom() and right() are the last pixels inside, hence <=: 10 rows from 0 run 0 to 9.
  // The area must lie within the image.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) ++ink;
    }
  }
  return ink;
}

void ExpectSecondStartEndsAtOnce(const std::string& program) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString path = QString::fromStdString(program);
  QProcess first;
  first.setProcessEnvironment(env);
  first.start(path, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // Still running after a while: its window (or its start-up message) waits
  // for the user. The while is long enough for a loaded machine to start it.
  EXPECT_FALSE(first.waitForFinished(8000));
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(path, {});
  // A failed ASSERT returns from here; QProcess's destructor then kills the first copy.
  ASSERT_TRUE(second.waitForStarted(10000));
  EXPECT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(10000);
}

}  // namespace qtprogram
