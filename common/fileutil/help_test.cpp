#include "common/fileutil/help.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/os/desktop.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ShowHelp, OpensTheDocumentOrSaysThatItIsMissing) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("help_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "HELP");
  const std::string path = (folder / "HELP" / "HELP.HTM").string();
  testui::ScriptedUi ui;

  // Missing, or a folder of that name: the message, nothing opened.
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + path, forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  fs::create_directories(path);
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + path, forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  fs::remove(path);
  EXPECT_TRUE(ui.OpenedDocuments().empty());

  // Present: opened. Present but the desktop cannot open it: it says so,
  // not that the file is missing, with the reason where the desktop names
  // no program for HTML.
  std::ofstream(path) << "<html></html>";
  EXPECT_TRUE(Fnc_ShowHelp(ui, path));
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{path});
  ui.SetOpenDocumentResult(false);
  ui.ExpectMessage("ヘルプファイルを開けませんでした。\r\n" + path, forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  ui.SetDesktopProgram(forms::DesktopProgram::None);
  ui.ExpectMessage("ヘルプファイルを開けませんでした。\r\n" + path + "\r\nHTMLファイルを開くプログラムが設定されていません。",
                   forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  EXPECT_EQ(ui.ProgramQueries(), (std::vector<std::string>{"text/html", "text/html"}));
  ui.Verify();
  fs::remove_all(folder);
}

// The scripted user with the programs' own opener of documents.
class DesktopUi : public testui::ScriptedUi {
 public:
  bool OpenDocument(std::string_view path) override {
    return os::OpenDocument(std::string(path), os::kOpenDocumentLimitMs);
  }
};

// A desktop whose opener finds no program for HTML files (a stand-in
// xdg-open first in PATH that fails as the real one does): the help says
// that it could not open the file, names it and says why.
TEST(ShowHelp, AnOpenerThatFindsNoProgramIsReportedWithThePath) {
  const fs::path folder = fs::path(::testing::TempDir()) / ("help_opener_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "HELP");
  fs::create_directories(folder / "bin");
  const std::string path = (folder / "HELP" / "HELP.HTM").string();
  std::ofstream(path) << "<html></html>";
  const fs::path opener = folder / "bin" / "xdg-open";
  const char* saved = std::getenv("PATH");
  const std::string savedPath = saved == nullptr ? "" : saved;
  ::setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1);

  DesktopUi ui;
  ui.SetDesktopProgram(forms::DesktopProgram::None);
  std::ofstream(opener) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
  ::chmod(opener.c_str(), 0755);
  ui.ExpectMessage("ヘルプファイルを開けませんでした。\r\n" + path + "\r\nHTMLファイルを開くプログラムが設定されていません。",
                   forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  ui.Verify();

  // An opener that opens it: no message.
  std::ofstream(opener) << "#!/bin/sh\n[ -f \"$1\" ] || exit 2\nexit 0\n";
  EXPECT_TRUE(Fnc_ShowHelp(ui, path));
  ui.Verify();

  ::setenv("PATH", savedPath.c_str(), 1);
  fs::remove_all(folder);
}

}  // namespace
