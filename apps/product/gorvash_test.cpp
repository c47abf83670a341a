// Gorvash as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture, and the program itself started as its own process.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <fstream>

#include "apps/product/main_form.hpp"
#include "common/about/about.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/qt_program.hpp"

namespace {

TEST(GorvashWindow, MainFormShowsAProductInARealWindow) {
  fixture::Ledgers ledgers;
  ledgers.AddProduct("00012", "六角ボルト");
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Gorvash");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Gorvash4"));
  EXPECT_FALSE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());

  form.Text1[0].SetText("00012");
  form.Text1[1].SetFocus();  // leaving the number box looks the product up
  EXPECT_EQ(form.LoadGoodsRecNo, 1);
  auto* name = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[1]));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("六角ボルト"));
  EXPECT_TRUE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command1))->text(), QStringLiteral("登録[F7]"));
  EXPECT_FALSE(qtview::WidgetOf(form.Text2)->isVisible());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Gorvash.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  EXPECT_EQ(image.size(), QSize(9300 / 15, 4605 / 15));
  // The labels of the left column were drawn.
  image = image.convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(2, 70);
  int ink = 0;
  for (int y = 64; y < 84; ++y) {
    for (int x = 8; x < 100; ++x) {
      if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) ++ink;
    }
  }
  EXPECT_GT(ink, 40);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Every pixel that the picture covers fully shows in `shown` as it is.
void ExpectShowsPicture(const QImage& shown, const QImage& picture) {
  ASSERT_EQ(shown.size(), picture.size());
  int covered = 0;
  int differing = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      if (qAlpha(p) != 255) continue;
      ++covered;
      const QRgb q = shown.pixel(x, y);
      if (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 || qAbs(qBlue(p) - qBlue(q)) > 2) ++differing;
    }
  }
  EXPECT_GT(covered, picture.width() * picture.height() / 2);
  EXPECT_EQ(differing, 0);
}

TEST(GorvashWindow, TheWindowAndTheAboutBoxShowTheProgramsIconAndNotice) {
  // What main() does before the main form.
  const ProgramInfo saved = ThisProgram();
  SetThisProgram("Gorvash");
  ASSERT_TRUE(qtview::SetProgramIcon(ThisProgram().icon));
  const QIcon icon(QString::fromStdString(ThisProgram().icon));

  fixture::Ledgers ledgers;
  std::ofstream(ledgers.Folder().Root() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  qtprogram::TestServices ui(ledgers.Folder().Root().string(), "Gorvash");
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(qtprogram::WaitFor([&] { return window->isVisible(); }));
  const QImage picture = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
  ExpectShowsPicture(window->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), picture);

  // The About box, from the help menu: the window's icon, the icon in its
  // picture box, the title and the notice.
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = dynamic_cast<qtview::FormWindow*>(QApplication::activeModalWidget());
    auto* about = box == nullptr ? nullptr : dynamic_cast<SFrm_About*>(box->Model());
    if (about == nullptr || !box->isVisible()) return;
    poll.stop();
    seen = true;
    ExpectShowsPicture(box->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), picture);
    QWidget* image = qtview::WidgetOf(about->Img_Icon);
    ASSERT_NE(image, nullptr);
    ExpectShowsPicture(image->grab().toImage().convertToFormat(QImage::Format_ARGB32), picture);
    auto* title = qobject_cast<QLabel*>(qtview::WidgetOf(about->lblTitle));
    auto* notice = qobject_cast<QLabel*>(qtview::WidgetOf(about->lblCopyright));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Mirenas4 [Gorvash4]"));
    EXPECT_EQ(notice->text(), QString::fromUtf8(kSuiteLegalNotice));
    qobject_cast<QPushButton*>(qtview::WidgetOf(about->cmdOK))->click();
  });
  poll.start();
  QTimer::singleShot(10000, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  window->ActionOf(form.MENU_HELP_SUB)->trigger();
  EXPECT_TRUE(seen);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::setWindowIcon(QIcon());
  ThisProgram() = saved;
}

TEST(GorvashProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(GORVASH_PROGRAM); }

}  // namespace
