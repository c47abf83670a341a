// Kulmeth as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

#include "apps/customer/main_form.hpp"
#include "common/data/fkeys.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"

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

class TestServices : public qtview::QtServices {
 public:
  explicit TestServices(std::string folder) : folder_(std::move(folder)) {}
  std::string ProgramFolder() const override { return folder_; }
  std::string ExeName() const override { return "Kulmeth"; }

 private:
  std::string folder_;
};

TEST(KulmethWindow, MainFormShowsACustomerInARealWindow) {
  fixture::Ledgers ledgers;
  ledgers.AddCustomer("0012", "丸山商事", "本店");
  const fs::path program = ledgers.Folder().Root();
  std::ofstream(program / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";

  TestServices ui(program.string());
  SFrm_Main form(ui);
  form.Show();
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Kulmeth4"));
  EXPECT_FALSE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());

  form.Text1[0].SetText("0012");
  form.Text1[1].SetFocus();  // leaving the number box recalls the customer
  EXPECT_EQ(form.LoadedRecNo, 1);
  auto* company = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[1]));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->text(), QStringLiteral("丸山商事"));
  EXPECT_TRUE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());
  auto* registerButton = qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command1));
  ASSERT_NE(registerButton, nullptr);
  EXPECT_EQ(registerButton->text(), QStringLiteral("登録[F7]"));

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Kulmeth.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  image = image.convertToFormat(QImage::Format_RGB32);
  // The labels of the first column were drawn.
  int ink = 0;
  const QRgb background = image.pixel(2, 60);
  for (int y = 58; y < 80; ++y) {
    for (int x = 8; x < 118; ++x) {
      if (qAbs(qGray(image.pixel(x, y)) - qGray(background)) > 96) ++ink;
    }
  }
  EXPECT_GT(ink, 40);

  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(KulmethForms, EveryFormShowsItsCaptionsWhole) {
  fixture::Ledgers ledgers;
  qtprogram::ExpectCaptionsFit(ledgers, "Kulmeth", {qtprogram::FormOf<SFrm_Main>("SFrm_Main")});
}

}  // namespace
