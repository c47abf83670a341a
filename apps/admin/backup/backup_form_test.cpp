/*
 * Drives both screens through a scripted user interface against real files and compares whole
 * folders before and after. A test queues the message boxes it expects, acts through the form or a
 * simulated user, then calls Verify. The fixture prepares a small ledger, an INI file that points
 * to it and an empty backup folder. Failures are brought about by holding a file open or by
 * killing a child process in the middle of a copy.
 */
#include "apps/admin/backup/backup_form.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/data/data_files.hpp"
#include "common/data/fkeys.hpp"
#include "common/data/slot_table.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/forms/user.hpp"
#include "testing/faults/child_process.hpp"
#include "testing/faults/fault_copy.hpp"
#include "testing/ledgers/ledgers.hpp"
#include "testing/ui/scripted_ui.hpp"

namespace morvane {

namespace {

namespace fs = std::filesystem;
using forms::MsgButtons;
using forms::MsgKind;
using forms::MsgResult;
using forms::User;

// The texts are written out again here and not taken from the screen, so a changed word or line
// break there fails these tests.
const char* const kOverwrite = "バックアップファイルと同名ファイルが存在します。\r\nファイルを上書きしますか?";
const char* const kStartBackup =
    "バックアップを開始します。\r\n他のプログラムの終了を確認して下さい。\r\nバックアップを開始しますか？";
const char* const kStartRestore =
    "復元を行うと現在のデータは全て削除されます。\r\n他のプログラムの終了を確認して下さい。\r\n復元を開始しますか？";
const char* const kStartLayoutRestore =
    "レイアウトの復元を行うと現在のレイアウトデータは全て削除されます。\r\n他のプログラムの終了を確認して下さい。\r\n"
    "復元を開始しますか？";
const char* const kAskMakeFolder = "指定フォルダが存在しません。\r\nフォルダを作成します。\r\nよろしいですか？";
const char* const kRestoreFailed = "復元に失敗しました。\r\n他のプログラムを終了しているか確認後やり直してください。";
// The record's name belongs to the question. This text fits the data set, which is the only one
// asked about it here.
const char* const kOlderSet =
    "このバックアップには完了記録(BACKUP.OK)がありません。\r\n"
    "以前のバージョンで作られたか、手で複写されたバックアップと思われます。\r\nこのバックアップから復元しますか？";
// The reasons a failure names after its file.
const char* const kInUse = "他のプログラムが使用しています。";
const char* const kNoFile = "ファイルがありません。";

// Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Looks at one level only: a subfolder appears as an entry but its contents do not. Comparing two
// of these maps finds changed bytes as well as files that were added or are gone.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files[entry.path().filename().string()] = entry.is_directory() ? "<folder>" : Bytes(entry.path());
  }
  return files;
}

class BackupScreen : public ::testing::Test {
 protected:
  // The records are added while the ledger files are open and the files are closed right after, so
  // that the screens find them free. The program folder must hold the INI file before a form runs,
  // as the data folder is found through it.
  BackupScreen() {
    ledgers_.AddProduct("1", "品");
    ledgers_.AddCustomer("1", "社", "店");
    Fnc_CloseAllFiles();
    const fs::path root = ledgers_.Folder().Root();
    ui_.SetProgramFolder(root.string());
    ui_.SetExeName("Morvane");
    std::string folder = ledgers_.Folder().DataDir();
    // Takes off the separator at the end of the data folder's path before it goes into the INI
    // file.
    folder.pop_back();
    std::ofstream(root / "CommonV4.INI", std::ios::binary) << "[FILE]\r\n" << cp932::Encode("FOLDER=" + folder) << "\r\n";
    // The key table is shared state, so it is set to the defaults for each test. The tests rely on
    // F7 for run, F8 for browse and Escape for back.
    FKeyTable = Fnc_GetBlankFKeyTable();
    Fnc_SetDefaultFKeyTable(FKeyTable);
    backupDir_ = root / "退避";
    fs::create_directories(backupDir_);
  }

  fs::path Data() { return ledgers_.Folder().DataDir(); }
  fs::path Install() { return ledgers_.Folder().InstallDir(); }

  // Types a folder into the box of the selected page.
  void EnterFolder(BackupForm& form, int box, const std::string& folder) {
    User(form).Focus(form.Text1[box]);
    form.Text1[box].SetText(folder);
  }

  fixture::Ledgers ledgers_;
  testui::ScriptedUi ui_;
  fs::path backupDir_;
};

// Walks through one form from opening to closing: first the state after loading, then the tips and
// keys of each page, at last Escape.
TEST_F(BackupScreen, TabsCaptionsTipsAndKeys) {
  SFrm_Sub04 form(ui_);
  form.Show();
  EXPECT_EQ(form.Caption(), "バックアップ&復元");
  EXPECT_EQ(form.TabStrip1.SelectedIndex(), 1);
  EXPECT_TRUE(form.Frame1[0].Visible() && form.Frame1[0].Enabled());
  EXPECT_FALSE(form.Frame1[1].Visible() || form.Frame1[1].Enabled());
  EXPECT_FALSE(form.ProgressBar1[0].Visible() || form.ProgressBar1[1].Visible());
  const char* const captions[] = {"参照[F8]", "復元[F7]", "戻る[ESC]", "参照[F8]", "バックアップ[F7]", "戻る[ESC]"};
  // Checks the captions after loading, when the key names have been added to the plain ones from
  // the constructor.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(form.Command1[i].Caption(), captions[i]) << i;

  User user(form);
  user.Focus(form.Text1[1]);
  EXPECT_EQ(form.StatusBar1.SimpleText(), "バックアップ先フォルダを入力します。");
  user.Type("/tmp");
  user.Press(forms::vbKeyReturn);  // no line, no backup
  EXPECT_EQ(form.Text1[1].Text(), "/tmp");
  user.Focus(form.Command1[4]);
  EXPECT_EQ(form.StatusBar1.SimpleText(), "バックアップを行います。");

  // The key of slot 4 runs the page's own action: a backup here...
  form.Text1[1].SetText((backupDir_ / "無い").string());
  // Answering No to the offer brings a second message asking for a folder, and the run ends
  // without the start question.
  ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::No);
  ui_.ExpectMessage("フォルダを指定してください。", MsgKind::Warning);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_FALSE(fs::exists(backupDir_ / "無い"));
  // ... and a restore on the second tab.
  user.SelectTab(form.TabStrip1, 2);
  EXPECT_TRUE(form.Frame1[1].Visible() && form.Frame1[1].Enabled());
  EXPECT_FALSE(form.Frame1[0].Visible());
  // The same key now reaches the restore. Its box is still empty, which counts as a missing
  // folder.
  ui_.ExpectMessage("復元もとフォルダを指定して下さい。", MsgKind::Warning);
  user.Press(forms::vbKeyF7);
  ui_.Verify();

  // The key of slot 5 browses for the page's box, from its trimmed text.
  form.Text1[0].SetText("  " + backupDir_.string() + "  ");
  ui_.ExpectBrowseForFolder(std::string("/srv/backup"));
  user.Press(forms::vbKeyF8);
  ui_.Verify();
  // The box was filled with spaces on both sides, but the browser was opened with the bare path.
  EXPECT_EQ(ui_.LastBrowseStart(), backupDir_.string());
  EXPECT_EQ(form.Text1[0].Text(), "/srv/backup");
  // Browsing on the restore page leaves the box of the backup page alone.
  EXPECT_EQ(form.Text1[1].Text(), (backupDir_ / "無い").string());
  // No value stands for a cancelled browser, after which the box must still hold the earlier
  // choice.
  ui_.ExpectBrowseForFolder(std::nullopt);
  user.Click(form.Command1[0]);
  EXPECT_EQ(form.Text1[0].Text(), "/srv/backup");

  user.Press(forms::vbKeyEscape);
  EXPECT_FALSE(form.IsLoaded());
}

TEST_F(BackupScreen, BackupAsksBeforeOverwritingAndShowsProgressOnlyWhileCopying) {
  SFrm_Sub04 form(ui_);
  form.Show();
  std::vector<int> values;
  // Runs each time the copy lets events through. The bar is checked here because it is visible
  // only during the run.
  ui_.OnDoEventsWithoutInput([&](int) {
    EXPECT_TRUE(form.ProgressBar1[0].Visible());
    EXPECT_EQ(form.ProgressBar1[0].Max(), 43);
    values.push_back(form.ProgressBar1[0].Value());
  });
  // A file is no folder.
  std::ofstream(backupDir_ / "file.txt") << "x";
  EnterFolder(form, 1, (backupDir_ / "file.txt").string());
  ui_.ExpectMessage("ファイルが存在します。\r\nフォルダを指定してください。", MsgKind::Warning);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  fs::remove(backupDir_ / "file.txt");

  form.Text1[1].SetText(backupDir_.string());
  // The last two arguments are the answer given and the button expected as default. The default is
  // No here, so a stray Enter starts nothing.
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  EXPECT_TRUE(Contents(backupDir_).empty());

  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("バックアップが成功しました。", MsgKind::Information);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  // One report for each file, the last one equal to the bar's maximum, so the bar ends full.
  EXPECT_EQ(values.size(), 43u);
  EXPECT_EQ(values.back(), 43);
  EXPECT_FALSE(form.ProgressBar1[0].Visible());
  const auto first = Contents(backupDir_);
  ASSERT_EQ(first.size(), 44u);  // and the completion record
  EXPECT_EQ(first.count("BACKUP.OK"), 1u);
  // A backup file keeps the name and the bytes of its source and changes only the extension.
  EXPECT_EQ(first.at("GOODS.BAK"), Bytes(Data() / "GOODS.QRV"));

  // Again, with a trailing "/": No to the overwrite question leaves the set.
  form.Text1[1].SetText(backupDir_.string() + "/");
  // Only the overwrite question is queued: a No must end the run before the start question.
  ui_.ExpectMsgBox(kOverwrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  EXPECT_TRUE(Contents(backupDir_) == first);

  // Another program with GOODS open: the backup fails and writes nothing.
  {
    // Holds the goods file open, as another program would, until the block ends.
    fixture::OtherHandle other(dataslot::kGoods);
    ui_.ExpectMsgBox(kOverwrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage("バックアップに失敗しました。\r\n" + (Data() / "GOODS.QRV").string() + "\r\n" + kInUse,
                      MsgKind::Critical);
    User(form).Click(form.Command1[4]);
    ui_.Verify();
  }
  // Both questions were answered Yes, yet the earlier set must still be there byte for byte after
  // the failure.
  EXPECT_TRUE(Contents(backupDir_) == first);
  EXPECT_FALSE(form.ProgressBar1[0].Visible());
  form.Discard();
}

// A backup folder that does not exist yet is offered to be made, as the
// registration offers the data folder; a blank box names nothing.
TEST_F(BackupScreen, AMissingBackupFolderIsMadeWhenTheUserAgrees) {
  SFrm_Sub04 form(ui_);
  form.Show();
  // Spaces alone are trimmed to nothing, so this gets the message for an empty box and no offer to
  // make a folder.
  EnterFolder(form, 1, "  ");
  ui_.ExpectMessage("バックアップ先フォルダを指定して下さい。", MsgKind::Warning);
  User(form).Click(form.Command1[4]);
  ui_.Verify();

  // Neither of the two levels exists, so both have to be made.
  const fs::path target = backupDir_ / "2025" / "月末";
  form.Text1[1].SetText(target.string());
  ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("バックアップが成功しました。", MsgKind::Information);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  EXPECT_EQ(Contents(target).size(), 44u);  // and the completion record

  // A folder that cannot be made: it is made once the backup starts.
  std::ofstream(backupDir_ / "file.txt") << "x";
  // The parent is a file, so no folder can be made below it. The failure shows only after the
  // start question, and the backup's own failure text does not follow.
  form.Text1[1].SetText((backupDir_ / "file.txt" / "sub").string());
  ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("フォルダの作成に失敗しました。", MsgKind::Critical);
  User(form).Click(form.Command1[4]);
  ui_.Verify();
  form.Discard();
}

// Every folder and file under `root`, by its path below it.
std::set<std::string> Tree(const fs::path& root) {
  // Folders get a slash at the end, so a file and a folder of the same name differ. Unlike
  // Contents this goes down through all levels, but it compares names and not bytes.
  std::set<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    entries.insert(entry.path().lexically_relative(root).string() + (entry.is_directory() ? "/" : ""));
  }
  return entries;
}

// A backup into a new folder that the user cancels at the start question
// leaves no folder: the data and the layout backups make the folders they
// offered only once the backup starts.
TEST_F(BackupScreen, ABackupCancelledAtItsStartQuestionLeavesNoFolder) {
  std::ofstream(backupDir_ / "old.txt") << "x";
  const fs::path root = ledgers_.Folder().Root();
  const auto before = Tree(root);
  // Both screens share the code, and both have to keep the rule.
  for (const bool layout : {false, true}) {
    std::unique_ptr<BackupForm> form;
    if (layout) {
      form = std::make_unique<SFrm_Sub12>(ui_);
    } else {
      form = std::make_unique<SFrm_Sub04>(ui_);
    }
    form->Show();
    // Three levels are missing. A folder left behind at any of them would show in the tree.
    EnterFolder(*form, 1, (backupDir_ / "新" / "2025" / "月末").string());
    ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
    ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
    User(*form).Press(forms::vbKeyF7);
    ui_.Verify();
    // The whole root is compared, not just the backup folder, so a folder made elsewhere below it
    // would be found too.
    EXPECT_EQ(Tree(root), before) << layout;
    form->Discard();
  }
}

// A folder pasted with its line break is the folder up to it, in both boxes;
// a backup that fails takes back the folders it made for it.
TEST_F(BackupScreen, APastedFolderEndsAtItsLineBreakAndAFailedBackupLeavesNoFolder) {
  SFrm_Sub04 form(ui_);
  form.Show();
  User user(form);
  const fs::path made = backupDir_ / "bk";
  user.Focus(form.Text1[1]);
  {
    // Another program with GOODS open: the run fails, and the folder it
    // made goes again.
    fixture::OtherHandle other(dataslot::kGoods);
    // The copied path ends with a line break, as a line copied from a text may.
    ui_.SetClipboardText((made / "月末").string() + "\r\n");
    user.Press(forms::vbKeyInsert, forms::vbShiftMask);
    EXPECT_EQ(form.Text1[1].Text(), (made / "月末").string());
    ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
    ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage("バックアップに失敗しました。\r\n" + (Data() / "GOODS.QRV").string() + "\r\n" + kInUse,
                      MsgKind::Critical);
    user.Press(forms::vbKeyF7);
    ui_.Verify();
    // Two levels were made for this run, and both must be gone, not only the innermost.
    EXPECT_TRUE(Contents(backupDir_).empty());
  }
  ui_.SetClipboardText(made.string() + "\n");
  // Selects the old path first, so that the paste replaces it and is not added to it. This time
  // the line break is a bare line feed.
  user.Press(forms::vbKeyA, forms::vbCtrlMask);
  user.Press(forms::vbKeyInsert, forms::vbShiftMask);
  ui_.ExpectMsgBox(kAskMakeFolder, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes);
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("バックアップが成功しました。", MsgKind::Information);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  const auto folders = Contents(backupDir_);
  // The only entry is the new folder, so nothing from the failed run before it is left.
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders.begin()->first, "bk");
  EXPECT_EQ(Contents(made).size(), 44u);

  // The restore box takes the same folder pasted with its line break.
  user.SelectTab(form.TabStrip1, 2);
  user.Focus(form.Text1[0]);
  ui_.SetClipboardText(made.string() + "\r\n");
  // The key constants follow the letters, so A plus the distance from A to V gives V: 65 + 21 =
  // 86. This pastes with Ctrl+V where the other box used Shift+Insert.
  user.Press(forms::vbKeyA + ('V' - 'A'), forms::vbCtrlMask);
  EXPECT_EQ(form.Text1[0].Text(), made.string());
  // Reaching this question shows that the pasted folder passed the checks. The No then ends the
  // run without a restore.
  ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  form.Discard();
}

// Takes one form through a refused folder, a cancelled restore, a failed one and a successful one.
// The data are compared after each step that could have touched them.
TEST_F(BackupScreen, RestoreChecksTheSetAndReportsEachOutcome) {
  SFrm_Sub04 form(ui_);
  form.Show();
  User user(form);
  user.SelectTab(form.TabStrip1, 2);
  const fs::path empty = backupDir_ / "空";
  fs::create_directories(empty);
  EnterFolder(form, 0, empty.string());
  // An empty folder is refused by the name of the first file found missing, with no question
  // before it.
  ui_.ExpectMessage("復元もとデータが不正です。\r\n" + (empty / "KANRI.BAK").string() + "\r\n" + kNoFile,
                    MsgKind::Critical);
  user.Click(form.Command1[1]);
  ui_.Verify();

  // A set made by the backup page.
  user.SelectTab(form.TabStrip1, 1);
  form.Text1[1].SetText(backupDir_.string());
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("バックアップが成功しました。", MsgKind::Information);
  user.Click(form.Command1[4]);
  ui_.Verify();
  const auto saved = Contents(Data());
  // A second product makes the data differ from the backup. The files are closed again so that the
  // restore can replace them.
  ledgers_.Folder().OpenAll();
  ledgers_.AddProduct("2", "後");
  Fnc_CloseAllFiles();
  const auto changed = Contents(Data());
  // If both states were equal, the comparisons below would pass whatever the restore did.
  ASSERT_FALSE(changed == saved);

  user.SelectTab(form.TabStrip1, 2);
  form.Text1[0].SetText(backupDir_.string() + "/");
  ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_TRUE(Contents(Data()) == changed);
  {
    // With the goods file in use the restore fails after both checks and question, and the data
    // must stay in their changed state as a whole.
    fixture::OtherHandle other(dataslot::kGoods);
    ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage(std::string(kRestoreFailed) + "\r\n" + (Data() / "GOODS.QRV").string() + "\r\n" + kInUse,
                      MsgKind::Critical);
    user.Press(forms::vbKeyF7);
    ui_.Verify();
  }
  EXPECT_TRUE(Contents(Data()) == changed);
  ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("復元が成功しました。", MsgKind::Information);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  // The second product is gone again: each file is back to its bytes at the time of the backup.
  EXPECT_TRUE(Contents(Data()) == saved);
  EXPECT_FALSE(form.ProgressBar1[1].Visible());
  form.Discard();
}

// A data folder whose ledger is of another data version, or missing: the
// screen opened on its restore page alone restores the set.
TEST_F(BackupScreen, ALedgerOfAnotherVersionOrNoneIsRestored) {
  // Makes the set directly, without the screen and without a progress callback.
  ASSERT_EQ(backup::BackUpSet(backup::SetKind::Data, backupDir_.string(), nullptr), backup::Outcome::Done);
  const auto saved = Contents(Data());
  // The second round starts from the data that the first one restored, so each case breaks a whole
  // ledger.
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "no ledger" : "version 1");
    if (missing) {
      fs::remove(Data() / "KANRI.QRV");
    } else {
      std::fstream ledger(Data() / "KANRI.QRV", std::ios::binary | std::ios::in | std::ios::out);
      // Records are 256 bytes long and numbered from 1, so record 2 would start at byte 256. To
      // that start come the offset of the byte field and the position of the version in it.
      ledger.seekp((KanriRecOption - 1) * 256 + offsetof(Typ_Kanri, KanriByte) + kDataVersionByte);
      ledger.put(1);
    }
    SFrm_Sub04 form(ui_);
    // Has to come before Show, since the flag is read when the form loads.
    form.RestoreOnly();
    form.Show();
    EXPECT_EQ(form.TabStrip1.SelectedIndex(), 2);
    EnterFolder(form, 0, backupDir_.string());
    // The restore must get this far without a usable ledger, so the paths cannot depend on its
    // contents.
    ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
    ui_.ExpectMessage("復元が成功しました。", MsgKind::Information);
    User(form).Press(forms::vbKeyF7);
    ui_.Verify();
    EXPECT_TRUE(Contents(Data()) == saved);
    form.Discard();
  }
}

// A set without its completion record, as an earlier version made it: the
// restore checks its files, names the first that fails, and otherwise asks.
TEST_F(BackupScreen, AnOlderSetIsRestoredAfterTheQuestionAndRefusedNamingABadFile) {
  ASSERT_EQ(backup::BackUpSet(backup::SetKind::Data, backupDir_.string(), nullptr), backup::Outcome::Done);
  // Taking away the completion record is enough to make the set count as an older one.
  fs::remove(backupDir_ / "BACKUP.OK");
  const auto saved = Contents(Data());
  ledgers_.Folder().OpenAll();
  ledgers_.AddProduct("2", "後");
  Fnc_CloseAllFiles();
  const auto changed = Contents(Data());

  SFrm_Sub04 form(ui_);
  form.Show();
  User user(form);
  user.SelectTab(form.TabStrip1, 2);
  EnterFolder(form, 0, backupDir_.string());
  // No to either question restores nothing.
  ui_.ExpectMsgBox(kOlderSet, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  ui_.ExpectMsgBox(kOlderSet, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::No, MsgResult::No);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_TRUE(Contents(Data()) == changed);

  // A short file or a missing one: refused, naming it, before any question.
  const std::string goods = Bytes(backupDir_ / "GOODS.BAK");
  // One byte less, and the length is no longer a whole number of records.
  fs::resize_file(backupDir_ / "GOODS.BAK", goods.size() - 1);
  // No question is queued, so the check has to come before the one about the missing record.
  ui_.ExpectMessage("復元もとデータが不正です。\r\n" + (backupDir_ / "GOODS.BAK").string() +
                        "\r\nファイルの長さがレコードの区切りと合いません。",
                    MsgKind::Critical);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  // Puts the full file back, so that the next refusal can only come from the file removed below.
  std::ofstream(backupDir_ / "GOODS.BAK", std::ios::binary) << goods;
  const std::string scheck = Bytes(backupDir_ / "SCHECK.BAK");
  fs::remove(backupDir_ / "SCHECK.BAK");
  ui_.ExpectMessage("復元もとデータが不正です。\r\n" + (backupDir_ / "SCHECK.BAK").string() + "\r\n" + kNoFile,
                    MsgKind::Critical);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_TRUE(Contents(Data()) == changed);
  std::ofstream(backupDir_ / "SCHECK.BAK", std::ios::binary) << scheck;

  // The repaired set is accepted again: two questions, then the restore.
  ui_.ExpectMsgBox(kOlderSet, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox(kStartRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("復元が成功しました。", MsgKind::Information);
  user.Press(forms::vbKeyF7);
  ui_.Verify();
  EXPECT_TRUE(Contents(Data()) == saved);
  form.Discard();
}

// Morvane's start after a restore was killed: it undoes one killed while
// copying, finishes one killed while renaming, says which data are in place,
// and leaves no temporary file.
TEST_F(BackupScreen, TheStartTellsWhatBecameOfARestoreThatBrokeOff) {
  // The set made here serves all the cases below, and at the end it is itself the target of a
  // backup that is killed.
  ASSERT_EQ(backup::BackUpSet(backup::SetKind::Data, backupDir_.string(), nullptr), backup::Outcome::Done);
  const auto saved = Contents(Data());
  ledgers_.Folder().OpenAll();
  ledgers_.AddProduct("2", "後");
  Fnc_CloseAllFiles();
  const auto changed = Contents(Data());
  struct Case {
    int64_t killedAt;  // the journal, 43 copies, its second state, 43 renames
    const char* message;
    const std::map<std::string, std::string>* then;
  } cases[] = {
      {10, "中断されていた復元を取り消しました。\r\nデータは復元を始める前のままです。", &changed},
      {1 + 43 + 1 + 10, "中断されていた復元を完了しました。\r\nデータは復元したバックアップの内容です。", &saved},
  };
  // Step 1 is the journal, 2 to 44 are the copies, 45 is the second state and 46 to 88 are the
  // renames. Step 10 falls among the copies, so the run is undone. Step 1 + 43 + 1 + 10 = 55 is
  // the tenth rename, so it is finished.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.killedAt);
    // The run goes into a child process because the kill ends the whole process; the files it
    // leaves behind are then seen from here.
    const fixture::ChildEnd end = fixture::RunInChild([&] {
      fixture::FaultyCopies faults;
      faults.KillAt(c.killedAt);
      backup::RestoreSet(backup::SetKind::Data, backupDir_.string(), nullptr);
    });
    ASSERT_EQ(end, fixture::ChildEnd::Killed);
    // The journal must still be there, as the recovery works from it.
    ASSERT_TRUE(fs::exists(Data() / "RESTORE.JNL"));
    ui_.ExpectMessage(c.message, MsgKind::Information);
    Fnc_FinishBrokenRuns(ui_, ledgers_.Folder().Root().string());
    ui_.Verify();
    EXPECT_TRUE(Contents(Data()) == *c.then);  // and no temporary file
    ledgers_.Folder().OpenAll();
    ledgers_.AddProduct("2", "後");
    Fnc_CloseAllFiles();
  }
  // The layout's folder too; a journal that cannot be read is named.
  std::ofstream(Install() / "RESTORE.JNL", std::ios::binary) << "RENAMING\n>KANRI2.QRV\n";
  // Together with the journal this is a restore that stopped before its only rename. The recovery
  // has to move this file to its real name.
  std::ofstream(Install() / "KANRI2.QRV~new", std::ios::binary) << "restored";
  ui_.ExpectMessage(
      "中断されていたレイアウトの復元を完了しました。\r\nレイアウトデータは復元したバックアップの内容です。",
      MsgKind::Information);
  Fnc_FinishBrokenRuns(ui_, ledgers_.Folder().Root().string());
  ui_.Verify();
  EXPECT_EQ(Bytes(Install() / "KANRI2.QRV"), "restored");
  // A backup killed while copying: its folder is as it was.
  const auto set = Contents(backupDir_);
  // The target already holds a complete set, so this kill comes in the middle of an overwrite.
  ASSERT_EQ(fixture::RunInChild([&] {
              fixture::FaultyCopies faults;
              faults.KillAt(10);
              backup::BackUpSet(backup::SetKind::Data, backupDir_.string(), nullptr);
            }),
            fixture::ChildEnd::Killed);
  ui_.ExpectMessage("前回のバックアップは途中で中断されていました。\r\n" + backupDir_.string() +
                        "\r\nこのフォルダはバックアップを始める前のままです。",
                    MsgKind::Information);
  Fnc_FinishBrokenRuns(ui_, ledgers_.Folder().Root().string());
  ui_.Verify();
  // The earlier set must be whole again, with no trace of the half-made one.
  EXPECT_TRUE(Contents(backupDir_) == set);
  // A journal whose content is not understood leads to the failure message, which names the
  // journal itself as the file.
  std::ofstream(Data() / "RESTORE.JNL", std::ios::binary) << "RESTORE 9\n";
  ui_.ExpectMessage("中断されていた復元を終えられませんでした。\r\n"
                    "他のプログラムを終了してからMorvaneを起動し直して下さい。\r\n" +
                        (Data() / "RESTORE.JNL").string() + "\r\n中断された処理の記録が読めません。",
                    MsgKind::Critical);
  Fnc_FinishBrokenRuns(ui_, ledgers_.Folder().Root().string());
  ui_.Verify();
  Fnc_FinishBrokenRuns(ui_, ledgers_.Folder().Root().string() + "/nowhere");  // no data folder: nothing to tell
}

TEST_F(BackupScreen, TheLayoutScreenWorksOnTheFourFilesOfData2) {
  for (const char* name : {"KANRI2.QRV", "SPRINT.QRV", "SPRINT2.QRV", "SPRINT3.QRV"}) {
    // Each file is filled with the second letter of its name: A for KANRI2 and P for the three
    // others. The later checks look for these letters.
    std::ofstream(Install() / name, std::ios::binary) << std::string(256, name[1]);
  }
  SFrm_Sub12 form(ui_);
  form.Show();
  EXPECT_EQ(form.Caption(), "レイアウトのバックアップ&復元");
  User user(form);
  // A folder holding only SPRINT3.BAK is asked about.
  std::ofstream(backupDir_ / "SPRINT3.BAK") << "old";
  // Belongs to the data set and only resembles a layout name. It must neither be overwritten nor
  // removed.
  std::ofstream(backupDir_ / "KANRI.BAK") << "data set";
  EnterFolder(form, 1, backupDir_.string());
  ui_.ExpectMsgBox(kOverwrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("レイアウトのバックアップが成功しました。", MsgKind::Information);
  user.Click(form.Command1[4]);
  ui_.Verify();
  // Four layout files, the completion record and the data set's file that was there before.
  EXPECT_EQ(Contents(backupDir_).size(), 6u);  // and the completion record
  EXPECT_EQ(Bytes(backupDir_ / "KANRI.BAK"), "data set");  // the data set's name is not touched
  EXPECT_EQ(Bytes(backupDir_ / "SPRINT3.BAK"), std::string(256, 'P'));

  // A set backed up without SPRINT3: the restore takes the other three and
  // leaves SPRINT3.
  fs::remove(Install() / "SPRINT3.QRV");
  ui_.ExpectMsgBox(kOverwrite, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMsgBox(kStartBackup, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("レイアウトのバックアップが成功しました。", MsgKind::Information);
  user.Click(form.Command1[4]);
  ui_.Verify();
  // The layout no longer has this file, so the copy from the earlier backup has to go. If it
  // stayed, a restore would bring back a file that was not part of this set.
  EXPECT_FALSE(fs::exists(backupDir_ / "SPRINT3.BAK"));
  for (const char* name : {"KANRI2.QRV", "SPRINT.QRV", "SPRINT2.QRV", "SPRINT3.QRV"}) {
    // Writes all four files, so the one removed above exists again and it can be seen whether the
    // restore touches it.
    std::ofstream(Install() / name, std::ios::binary) << "changed";
  }
  user.SelectTab(form.TabStrip1, 2);
  EnterFolder(form, 0, backupDir_.string());
  // The set has its completion record, so the question about older sets does not come.
  ui_.ExpectMsgBox(kStartLayoutRestore, MsgKind::Question, MsgButtons::YesNo, MsgResult::Yes, MsgResult::No);
  ui_.ExpectMessage("レイアウトの復元が成功しました。", MsgKind::Information);
  user.Click(form.Command1[1]);
  ui_.Verify();
  EXPECT_EQ(Bytes(Install() / "SPRINT2.QRV"), std::string(256, 'P'));
  EXPECT_EQ(Bytes(Install() / "SPRINT3.QRV"), "changed");

  // This file was part of the set when it was made, so its absence is an error, unlike that of
  // SPRINT3.
  fs::remove(backupDir_ / "SPRINT2.BAK");
  ui_.ExpectMessage("レイアウトの復元もとデータが不正です。\r\n" + (backupDir_ / "SPRINT2.BAK").string() + "\r\n" +
                        kNoFile,
                    MsgKind::Critical);
  user.Click(form.Command1[1]);
  ui_.Verify();
  ui_.ExpectMessage("レイアウトの復元もとフォルダを指定して下さい。", MsgKind::Warning);
  // An empty box is treated as a missing folder, with the text of the layout screen.
  form.Text1[0].SetText("");
  user.Click(form.Command1[1]);
  ui_.Verify();
  // The back button of the restore page closes the form, just as the Escape key does.
  user.Click(form.Command1[2]);
  EXPECT_FALSE(form.IsLoaded());
}

}  // namespace

}  // namespace morvane
