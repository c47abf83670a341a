#include "common/fileutil/help.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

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

  // Present: opened; present but the desktop cannot open it: the message.
  std::ofstream(path) << "<html></html>";
  EXPECT_TRUE(Fnc_ShowHelp(ui, path));
  EXPECT_EQ(ui.OpenedDocuments(), std::vector<std::string>{path});
  ui.SetOpenDocumentResult(false);
  ui.ExpectMessage("ヘルプファイルが見つかりません。\r\n" + path, forms::MsgKind::Information);
  EXPECT_FALSE(Fnc_ShowHelp(ui, path));
  ui.Verify();
  fs::remove_all(folder);
}

}  // namespace
