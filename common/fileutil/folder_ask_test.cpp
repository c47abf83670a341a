/*
 * Tries the folder question on real folders below the test's temporary directory, with a scripted
 * user in place of a person. Each message box is announced, with its answer where it asks
 * something, before the call that should show it. The process number in the root's name keeps runs
 * at the same time apart, and leftovers under that name are deleted first.
 */
#include "common/fileutil/folder_ask.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

  // Two levels are missing, so a No must leave even the outer one unmade, and a Yes must make
  // both.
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
  // "file" is a regular file, so nothing can be made below it. The path still counts as missing,
  // which is why the question comes before the failure message.
  EXPECT_FALSE(Fnc_FolderOrMakeIt(ui, (root / "file" / "sub").string()));
  ui.Verify();
  fs::remove_all(root);
}

// The folders a call made are listed, and only they go again: on a failure
// part way through the path at once, later by the caller; a folder that
// holds something stays, with the folders around it.
TEST(FolderOrMakeIt, ListsTheFoldersItMadeAndTakesThemBackWhenAskedOnly) {
  const fs::path root = fs::path(::testing::TempDir()) / ("folder_made_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "was");
  testui::ScriptedUi ui;
  // The old entry has to disappear even though the first call fails.
  std::vector<std::string> made{"stale"};

  // "new" is made, the name after it is too long for any file system.
  ui.ExpectMsgBox(kAsk, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui.ExpectMessage("フォルダの作成に失敗しました。", MsgKind::Critical);
  EXPECT_FALSE(Fnc_FolderOrMakeIt(ui, (root / "new" / std::string(300, 'a')).string(), &made));
  EXPECT_TRUE(made.empty());
  EXPECT_FALSE(fs::exists(root / "new"));

  ui.ExpectMsgBox(kAsk, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  // The two slashes at the end must not reach the list: its entries are compared as plain paths,
  // the outermost first.
  ASSERT_TRUE(Fnc_FolderOrMakeIt(ui, (root / "was" / "a" / "b").string() + "//", &made));
  EXPECT_EQ(made, (std::vector<std::string>{(root / "was" / "a").string(), (root / "was" / "a" / "b").string()}));
  // No question is announced, as the folder exists; the two entries from the call before must be
  // cleared.
  EXPECT_TRUE(Fnc_FolderOrMakeIt(ui, (root / "was").string(), &made));
  EXPECT_TRUE(made.empty()) << "a folder that was there is none made";

  // Spelled out again because the call above has just emptied `made`.
  const std::vector<std::string> ab{(root / "was" / "a").string(), (root / "was" / "a" / "b").string()};
  std::ofstream(root / "was" / "a" / "note.txt") << "x";
  // "b" is empty and goes, "a" holds the note and stays, so the result is false although part of
  // the work was done.
  EXPECT_FALSE(Fnc_RemoveMadeFolders(ab));
  EXPECT_FALSE(fs::exists(root / "was" / "a" / "b"));
  EXPECT_TRUE(fs::exists(root / "was" / "a" / "note.txt"));
  fs::remove(root / "was" / "a" / "note.txt");
  // "b" went in the call before; a folder that is already gone does not spoil the result.
  EXPECT_TRUE(Fnc_RemoveMadeFolders(ab));
  EXPECT_FALSE(fs::exists(root / "was" / "a"));
  EXPECT_TRUE(fs::is_directory(root / "was"));
  ui.Verify();
  fs::remove_all(root);
}

}  // namespace
