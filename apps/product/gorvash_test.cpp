// Gorvash as the user sees it: the main form in a real window of the Qt view,
// grabbed as a picture, and the program itself started as its own process.
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/product/main_form.hpp"
#include "common/about/about.hpp"
#include "common/data/data_files.hpp"
#include "common/startup/data_paths.hpp"
#include "platform/qtview/form_window.hpp"
#include "testing/ledgerform/widest_boxes.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"
#include "testing/qtprogram/qt_program.hpp"
#include "platform/forms/user.hpp"

namespace gorvash {

namespace {

namespace fs = std::filesystem;

// Gorvash's main form in a real window, its program folder a test folder
// that holds the data folder "Data".
class GorvashWindow : public ::testing::Test {
 protected:
  GorvashWindow() {
    std::ofstream(Folder() / "CommonV4.INI", std::ios::binary) << "[FILE]\r\nFOLDER=\r\n";
  }
  void TearDown() override {
    form_.Discard();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  const fs::path& Folder() { return ledgers_.Folder().Root(); }
  // Shows the main form and waits for its window; nullptr when none shows.
  qtview::FormWindow* Show() {
    form_.Show();
    qtview::FormWindow* window = qtview::WindowOf(form_);
    if (window == nullptr || !qtprogram::WaitFor([&] { return window->isVisible(); })) return nullptr;
    return window;
  }

  fixture::Ledgers ledgers_;
  qtprogram::TestServices ui_{Folder().string(), "Gorvash"};
  SFrm_Main form_{ui_};
};

TEST_F(GorvashWindow, MainFormShowsAProductInARealWindow) {
  ledgers_.AddProduct("00012", "六角ボルト");
  qtview::FormWindow* window = Show();
  ASSERT_NE(window, nullptr);
  SFrm_Main& form = form_;
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Gorvash4"));
  EXPECT_FALSE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());

  form.Text1[0].SetFocus();
  forms::User(form).Type("00012");
  form.Text1[1].SetFocus();  // leaving the number box looks the product up
  EXPECT_EQ(form.LoadGoodsRecNo, 1);
  auto* name = qobject_cast<QLineEdit*>(qtview::WidgetOf(form.Text1[1]));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("六角ボルト"));
  EXPECT_TRUE(window->ActionOf(form.MENU_ChangeCode)->isEnabled());
  EXPECT_EQ(qobject_cast<QPushButton*>(qtview::WidgetOf(form.Command1))->text(), QStringLiteral("登録[F7]"));
  EXPECT_FALSE(qtview::WidgetOf(form.Text2)->isVisible());

  const QImage image = qtprogram::GrabAsPng(*window->ClientArea(), QStringLiteral("Gorvash.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  EXPECT_EQ(image.size(), QSize(9300 / 15, 4605 / 15));
  // The labels of the left column were drawn.
  EXPECT_GT(qtprogram::InkIn(image, QRect(8, 64, 92, 20), image.pixel(2, 70)), 40);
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

TEST_F(GorvashWindow, TheWindowAndTheAboutBoxShowTheProgramsIconAndNotice) {
  // What main() does before the main form.
  const ProgramInfo saved = ThisProgram();
  SetThisProgram("Gorvash");
  ASSERT_TRUE(qtview::SetProgramIcon(ThisProgram().icon));
  const QIcon icon(QString::fromStdString(ThisProgram().icon));
  qtview::FormWindow* window = Show();
  ASSERT_NE(window, nullptr);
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
  window->ActionOf(form_.MENU_HELP_SUB)->trigger();
  EXPECT_TRUE(seen);
  QApplication::setWindowIcon(QIcon());
  ThisProgram() = saved;
}

TEST_F(GorvashWindow, TheHelpMenuOpensTheHelpDocumentThatTheBuildPutsBesideThePrograms) {
  // Where the programs of this build look for the document.
  {
    qtprogram::TestServices programs(SUITE_PROGRAM_DIR, "Gorvash");
    Fnc_SetDataFileName(true, programs);
  }
  const std::string built = HelpFilePath;
  ASSERT_EQ(built, std::string(SUITE_PROGRAM_DIR) + "/HELP/HELP.HTM");
  QFile file(QString::fromStdString(built));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << built;
  // One HTML document, in UTF-8 and saying so, with a section per program.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(file.readAll());
  EXPECT_FALSE(utf8.hasError());
  EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE html>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<meta charset=\"UTF-8\">")));
  for (const char* section : {"setup", "Menu", "Morvane", "Tavrel", "Kulmeth", "Gorvash", "Dakrit", "Seplin", "Pelvion",
                              "Ursanth", "Brennick", "Gaspoll"}) {
    EXPECT_TRUE(text.contains(QStringLiteral("<section id=\"%1\">").arg(QLatin1String(section)))) << section;
  }

  // The help menu opens it with the desktop's program for it: a program
  // folder whose HELP folder is the build's.
  fs::create_directory_symlink(fs::path(SUITE_PROGRAM_DIR) / "HELP", Folder() / "HELP");
  qtview::FormWindow* window = Show();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(HelpFilePath, (Folder() / "HELP" / "HELP.HTM").string());
  EXPECT_TRUE(fs::equivalent(HelpFilePath, built));
  // The desktop's opener, first in PATH, notes what it was asked to open.
  fs::create_directories(Folder() / "bin");
  const fs::path opener = Folder() / "bin" / "xdg-open";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n";
  ::chmod(opener.c_str(), 0755);
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved == nullptr ? "" : saved;
  ::setenv("PATH", ((Folder() / "bin").string() + ":" + savedPath).c_str(), 1);
  // A message box ("ヘルプファイルが見つかりません。") would wait for an answer.
  bool messaged = false;
  QTimer::singleShot(5000, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      messaged = true;
      modal->close();
    }
  });
  window->ActionOf(form_.MENU_HELP1)->trigger();
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(messaged);
  std::ifstream in(Folder() / "bin" / "opened");
  const std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(opened, HelpFilePath);
  QTextBrowser desktop;  // stands for the desktop's program for the document
  desktop.setSource(QUrl::fromLocalFile(QString::fromStdString(opened)));
  EXPECT_EQ(desktop.documentTitle(), QStringLiteral("ターンアラウンド伝票システム ヘルプ"));
}

TEST(GorvashProgram, StartsAndASecondCopyEndsAtOnce) { qtprogram::ExpectSecondStartEndsAtOnce(GORVASH_PROGRAM); }

// Every form of the program, opened with what it needs, for each of the
// checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  check(ledgers, "Gorvash", {qtprogram::FormOf<SFrm_Main>("SFrm_Main")});
}

TEST(GorvashForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(GorvashForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

// Each numeric box, given the longest value its field takes, shows it whole.
TEST(GorvashForms, EveryNumericBoxShowsItsWidestValueWhole) {
  fixture::Ledgers ledgers;
  qtprogram::ExpectBoxesShowWhole(ledgers, "Gorvash", qtprogram::FormOf<SFrm_Main>("SFrm_Main"),
                                  ledgerform::WidestNumbers);
}

}  // namespace

}  // namespace gorvash
