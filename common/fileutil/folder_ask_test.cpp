#include "common/fileutil/folder_ask.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "testing/ui/scripted_ui.hpp"

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;

const char* const kAsk = "指定フォルダが存在しません。\r\nフォルダを作成します。\r\nよろしいですか？";

TEST(FolderOrMakeIt, TakesAFolderAndMakesAMissingOneOnlyWithLeave) {
  const fs::path root = fs::path(::testing::TempDir()) / ("folder_ask_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  testui::ScriptedUi ui;

  EXPECT_TRUE(Fnc_FolderOrMakeIt(ui, root.string()));  // no question
  std::ofstream(root / "file") << "x";
  ui.ExpectMessage("ファイルが存在します。\r\nフォルダを指定してください。", MsgKind::Warning);
  EXPECT_FALSE(Fnc_FolderOrMakeIt(ui, (root / "file").string()));

  const fs::path missing = root / "a" / "b";
  ui.ExpectMsgBox(kAsk, MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
  ui.ExpectMessage("フォルダを指定してください。", MsgKind::Warning);
  EXPECT_FALSE(Fnc_FolderOrMakeIt(ui, missing.string()));
  EXPECT_FALSE(fs::exists(root / "a"));
  ui.ExpectMsgBox(kAsk, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  EXPECT_TRUE(Fnc_FolderOrMakeIt(ui, missing.string()));
  EXPECT_TRUE(fs::is_directory(missing));

  ui.ExpectMsgBox(kAsk, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("フォルダの作成に失敗しました。", MsgKind::Critical);
  EXPECT_FALSE(Fnc_FolderOrMakeIt(ui, (root / "file" / "sub").string()));
  ui.Verify();
  fs::remove_all(root);
}

}  // namespace
