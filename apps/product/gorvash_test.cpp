// Gorvash as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture, and the program itself started as its own process.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>

#include "apps/product/main_form.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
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

TEST(GorvashProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(GORVASH_PROGRAM); }

TEST(GorvashWindow, EveryFormShowsItsCaptionsWhole) {
  fixture::Ledgers ledgers;
  qtprogram::ExpectCaptionsFit(ledgers, "Gorvash", {qtprogram::FormOf<SFrm_Main>("SFrm_Main")});
}

}  // namespace
