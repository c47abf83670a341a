// The launcher as the user sees it: the default menu in a real window of the
// Qt view, grabbed as a picture, its button starting the administration
// program; the launcher and the stub started as processes of their own.
#include <gtest/gtest.h>

#include <functional>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "apps/menu/launcher/menu_form.hpp"
#include "apps/menu/launcher/msgbplus.hpp"
#include "platform/os/process.hpp"
#include "platform/qtview/form_window.hpp"
#include "platform/qtview/qtview.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/qtprogram/form_captions.hpp"
#include "testing/qtprogram/form_clipboard.hpp"

namespace {

namespace fs = std::filesystem;

bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The real services with the build's program folder.
class TestServices : public qtview::QtServices {
 public:
  std::string ProgramFolder() const override { return SUITE_PROGRAM_DIR; }
  std::string ExeName() const override { return "Menu"; }
};

// The real system, remembering what it started.
class WatchingSystem : public menu::OsMenuSystem {
 public:
  WatchingSystem() : OsMenuSystem("") {}
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const menu::Environment& environment) override {
    programs.push_back(program);
    return os::StartDetachedProcess(program, arguments, environment, pid);
  }
  std::vector<std::string> programs;
  int32_t pid = 0;
};

std::string ReadProc(int32_t pid, const char* what) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + what, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MenuWindow, DefaultMenuInARealWindowStartsTheAdministration) {
  TestServices ui;
  WatchingSystem system;
  menu::SFrm2_Menu form(ui, system);
  form.Show();
  ASSERT_TRUE(form.IsLoaded());
  qtview::FormWindow* window = qtview::WindowOf(form);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitFor([&] { return window->isVisible(); }));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Menu4"));

  // One button per program and 終了, captioned with what it does and its
  // name, the caption within the button.
  const char* names[] = {"伝票入力 (Tavrel)",       "システム管理 (Morvane)",   "請求書発行 (Seplin)",
                         "伝票一括印刷 (Dakrit)",   "得意先登録 (Kulmeth)",     "商品登録 (Gorvash)",
                         "伝票データ出力 (Pelvion)", "売上集計 (Ursanth)",       "得意先台帳出力 (Brennick)",
                         "商品台帳出力 (Gaspoll)",   "終了"};
  QPushButton* morvane = nullptr;
  for (int i = 0; i < 11; ++i) {
    auto* button = qobject_cast<QPushButton*>(qtview::WidgetOf(form.cmdMenu[i]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QString::fromUtf8(names[i]));
    EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->contentsRect().width() - 8) << names[i];
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(button->isEnabled());
    if (i == 1) morvane = button;
  }
  EXPECT_FALSE(qtview::WidgetOf(form.cmdMenu[11])->isVisible());
  EXPECT_TRUE(form.cmdMenu[10].Cancel());

  const QString path = QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("Menu.png"));
  ASSERT_TRUE(window->ClientArea()->grab().save(path, "PNG"));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(form.ClientWidth() / 15, form.ClientHeight() / 15));
  image = image.convertToFormat(QImage::Format_RGB32);
  // The title and the captions were drawn: dark pixels on the grey window.
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 80) ++ink;
    }
  }
  EXPECT_GT(ink, 300);

  // The button starts the administration program, with the item's window style.
  morvane->click();
  ASSERT_EQ(system.programs.size(), 1u);
  EXPECT_EQ(system.programs[0], std::string(SUITE_PROGRAM_DIR) + "/Morvane");
  ASSERT_GT(system.pid, 0);
  const int32_t pid = system.pid;
  // The kernel names the new program before it has laid out the program's
  // environment, so the environment is what is waited for: once the process
  // runs Morvane and shows any environment at all, it shows all of it.
  std::string environment;
  EXPECT_TRUE(WaitFor([&] {
    std::error_code error;
    if (fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename() != "Morvane") return false;
    environment = ReadProc(pid, "environ");
    return !environment.empty();
  }));
  EXPECT_NE(environment.find(std::string("MENU_WINDOW_STYLE=1") + '\0'), std::string::npos);
  ::kill(pid, SIGKILL);
  EXPECT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0; }));  // reaped, no zombie
  form.Discard();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MenuWindow, TheMessageBoxShowsItsIcon) {
  TestServices ui;
  bool seen = false;
  QTimer* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* window = dynamic_cast<qtview::FormWindow*>(w);
      if (window == nullptr || window->Model() == nullptr || window->Model()->Name() != "Sfrm2_MsgBPlus") continue;
      if (!window->isVisible()) continue;
      auto& box = static_cast<menu::Sfrm2_MsgBPlus&>(*window->Model());
      QWidget* icon = qtview::WidgetOf(box.Img_Icons[3]);
      if (icon == nullptr) continue;
      const QImage image = icon->grab().toImage().convertToFormat(QImage::Format_RGB32);
      int yellow = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c(image.pixel(x, y));
          if (c.red() > 200 && c.green() > 170 && c.blue() < 100) ++yellow;
        }
      }
      seen = yellow > 100;
      window->grab().save(QDir(QString::fromStdString(::testing::TempDir())).filePath(QStringLiteral("MsgBPlus.png")));
      box.Cmd_bt[0].PerformClick();
    }
  });
  poll->start(50);
  const int16_t r = menu::Fnc_MsgBPlus(ui, "確認してください。", 48, "Menu4", "System", 11, false, false, 0, 0, "", 0, 0);
  delete poll;
  EXPECT_EQ(r, menu::kMsgOK);
  EXPECT_TRUE(seen);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The environment of a started launcher: offscreen, with a runtime folder of
// its own.
QProcessEnvironment Environment(const std::string& runtime) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
  return env;
}

TEST(MenuProgram, OneLauncherPerUser) {
  char tmpl[] = "/tmp/menu_program_run_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string runtime = tmpl;
  QProcess first;
  first.setProcessEnvironment(Environment(runtime));
  first.start(QStringLiteral(MENU_PROGRAM), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  EXPECT_FALSE(first.waitForFinished(8000));  // its page is up and waits for the user
  EXPECT_EQ(first.state(), QProcess::Running);

  QProcess second;
  second.setProcessEnvironment(Environment(runtime));
  second.start(QStringLiteral(MENU_PROGRAM), {QStringLiteral("2")});
  ASSERT_TRUE(second.waitForStarted(10000));
  EXPECT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("メニューはすでに起動されています")));
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(10000);
  fs::remove_all(runtime);
}

TEST(MenuProgram, TheStubEndsAtOnceAndTouchesNothing) {
  char tmpl[] = "/tmp/mirenas_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("a"), QStringLiteral("/x")}}) {
    QProcess stub;
    stub.setWorkingDirectory(QString::fromStdString(dir));
    stub.start(QStringLiteral(MIRENAS_PROGRAM), args);
    ASSERT_TRUE(stub.waitForFinished(10000));
    EXPECT_EQ(stub.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(stub.exitCode(), 0);
    EXPECT_TRUE(stub.readAll().isEmpty());
  }
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Every form of the program, with the default menu files of the build beside
// the test's program, for each of the checks that every form passes.
void ForEveryForm(const std::function<void(fixture::Ledgers&, const std::string&, const qtprogram::FormTable&)>& check) {
  fixture::Ledgers ledgers;
  for (const char* name : {"MENU.DAT", "MENU.SMN"}) {
    fs::copy_file(fs::path(SUITE_PROGRAM_DIR) / name, ledgers.Folder().Root() / name);
  }
  WatchingSystem system;
  check(
      ledgers, "Menu",
      {qtprogram::FormOf<menu::SFrm2_Menu>("SFrm2_Menu", std::ref(system)),
       qtprogram::FormOf<menu::Sfrm2_MsgBPlus>("Sfrm2_MsgBPlus")});
}

TEST(MenuForms, EveryFormShowsItsCaptionsWhole) { ForEveryForm(qtprogram::ExpectCaptionsFit); }

TEST(MenuForms, TheClipboardKeysWorkInEveryBox) { ForEveryForm(qtprogram::ExpectClipboardKeysWork); }

}  // namespace
