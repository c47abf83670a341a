/*
 * Builds a screen with a backup page and a restore page for one kind of file set, and at program
 * start finishes whatever run broke off. Buttons and function keys meet in Command1_Click, which
 * leads to Fnc_BackUp or Fnc_Restore. Both check the folder, ask their questions with No as the
 * default, hand the copy to WithProgress and report its outcome. While a copy runs, busy_ turns
 * away clicks and holds the screen open. restoreOnly_ has to be set before the form loads, because
 * Form_Load picks the first page by it.
 */
#include "apps/admin/backup/backup_form.hpp"

#include <string>
#include <vector>

#include "apps/admin/ledger/kanri_defaults.hpp"
#include "common/data/fkeys.hpp"
#include "common/fileutil/browse.hpp"
#include "common/fileutil/fileutil.hpp"
#include "common/fileutil/folder_ask.hpp"
#include "common/startup/data_paths.hpp"
#include "common/text/text_helpers.hpp"

namespace morvane {

namespace {

// Tab numbers start at 1 and frame numbers at 0, so the page of a tab is Frame1[tab - 1].
constexpr int kBackupTab = 1;
constexpr int kRestoreTab = 2;

// Command1 indexes.
constexpr int kRestoreBrowse = 0;
// The three buttons of a page are numbered in a row: browse, run, back. The constructor counts on
// this when it creates them as browse + 0, + 1 and + 2.
constexpr int kRestoreRun = 1;
constexpr int kRestoreBack = 2;
constexpr int kBackupBrowse = 3;
constexpr int kBackupRun = 4;
constexpr int kBackupBack = 5;

// Text1, Label1 and ProgressBar1 indexes.
constexpr int kRestoreBox = 0;
constexpr int kBackupBox = 1;
// Bars are numbered the other way round from the boxes: 0 is the restore box but the backup bar.
// Swapping the two constants would show the progress on the hidden page.
constexpr int kBackupBar = 0;
constexpr int kRestoreBar = 1;

// This question ends in a half-width question mark and the next one in a full-width mark. The
// tests compare the whole text, so the difference counts.
const char* const kMsgOverwrite = "バックアップファイルと同名ファイルが存在します。\r\nファイルを上書きしますか?";
const char* const kMsgStartBackup =
    "バックアップを開始します。\r\n他のプログラムの終了を確認して下さい。\r\nバックアップを開始しますか？";

// A set without a completion record: an earlier version's, or copied by hand.
std::string OlderSetQuestion(backup::SetKind kind) {
  return "このバックアップには完了記録(" + backup::CompletionName(kind) +
         ")がありません。\r\n以前のバージョンで作られたか、手で複写されたバックアップと思われます。\r\n"
         "このバックアップから復元しますか？";
}

// A message of the screen, then the file and the reason that stopped the run.
std::string WithReason(const char* text, const backup::Failure& failure) {
  // Empty parts are left out together with their line break. A failure with a file and a reason
  // gives the text, the file and the reason on lines of their own; one with neither gives the text
  // alone.
  std::string message = text;
  if (!failure.file.empty()) message += "\r\n" + failure.file;
  if (!failure.reason.empty()) message += "\r\n" + failure.reason;
  return message;
}

const char* const kTipBrowse = "フォルダ参照を開きます。";
const char* const kTipBack = "前の画面に戻ります。";

}  // namespace

// The texts are copied into texts_, since the derived constructors pass a temporary; the pointers
// inside lead to string literals, which outlive the form. Controls are added first and handlers
// attached last, because the loops at the end go through the indexes that exist by then.
BackupForm::BackupForm(forms::Services& ui, backup::SetKind kind, const Texts& texts)
    : Form(ui, texts.name), kind_(kind), texts_(texts) {
  SetCaption(texts.caption);
  SetClientSize(6240, 3135);
  SetBorderStyle(forms::FormBorder::FixedDialog);
  // The form sees keys before the focused control does, so the function keys work while the cursor
  // is in a folder box.
  SetKeyPreview(true);
  SetStartUpPosition(forms::StartUpPosition::CenterOwner);

  Add(TabStrip1, "TabStrip1").Move(120, 120, 6000, 2520);
  TabStrip1.SetToolTipText("バックアップまたは復元を選択します。");
  TabStrip1.AddTab("バックアップ");
  TabStrip1.AddTab("復元");

  struct Page {
    int box;
    int bar;
    int browse;
    const char* label;
    const char* boxTip;
    const char* runCaption;
    const char* runTip;
  };
  const Page pages[] = {
      {kBackupBox, kBackupBar, kBackupBrowse, "バックアップフォルダ(&F):", "バックアップ先フォルダを入力します。",
       "バックアップ", "バックアップを行います。"},
      {kRestoreBox, kRestoreBar, kRestoreBrowse, "復元元フォルダ(&F):", "復元もとのフォルダを入力します。", "復元",
       "復元を行います。"},
  };
  // i is the frame number, so the order of the table matters: backup first for tab 1, restore
  // second for tab 2. Both frames take the same place, and Fnc_SetTab shows one of them.
  for (int i = 0; i < 2; ++i) {
    const Page& p = pages[i];
    forms::Frame& frame = Add(Frame1, "Frame1", i);
    frame.Move(240, 540, 5760, 1980);
    frame.SetBorderNone(true);
    Add(Label1, "Label1", p.box, &frame).Move(0, 60, 3600, 255);
    Label1[p.box].SetCaption(p.label);
    forms::TextBox& box = Add(Text1, "Text1", p.box, &frame);
    box.Move(0, 330, 5760, 555);
    box.SetMultiLine(true);
    // Enter does nothing here: the folder is one line, pasted too.
    box.SetEnterBreaksLine(false);
    box.SetToolTipText(p.boxTip);
    forms::ProgressBar& bar = Add(ProgressBar1, "ProgressBar1", p.bar, &frame);
    bar.Move(0, 1020, 5760, 255);
    bar.SetVisible(false);
    // With a width of 1440 the run button ends at 4320, where the back button begins, and that one
    // ends at 5760, the frame's right edge.
    static const int kLefts[] = {0, 2880, 4320};
    for (int b = 0; b < 3; ++b) {
      forms::CommandButton& button = Add(Command1, "Command1", p.browse + b, &frame);
      button.Move(kLefts[b], 1500, 1440, 375);
    }
    Command1[p.browse].SetCaption("参照...");
    Command1[p.browse].SetToolTipText(kTipBrowse);
    // The captions given here last until Form_Load, where Fnc_SetFKeyDisp writes them again with
    // the key names.
    Command1[p.browse + 1].SetCaption(p.runCaption);
    Command1[p.browse + 1].SetToolTipText(p.runTip);
    Command1[p.browse + 2].SetCaption("戻る");
    Command1[p.browse + 2].SetToolTipText(kTipBack);
  }
  Add(StatusBar1, "StatusBar1").Move(0, 2760, 6240, 375);

  OnLoad = [this] { Form_Load(); };
  OnKeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
  OnQueryUnload = [this](bool& cancel, int16_t) { Form_QueryUnload(cancel); };
  TabStrip1.OnClick = [this] { Fnc_SetTab(); };
  TabStrip1.OnGotFocus = [this] { StatusBar1.SetSimpleText(TabStrip1.ToolTipText()); };
  // The index is captured by value, as the loop variable is gone by the time a handler runs.
  for (int i : Command1.Indexes()) {
    Command1[i].OnClick = [this, i] { Command1_Click(i); };
    Command1[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Command1[i].ToolTipText()); };
  }
  for (int i : Text1.Indexes()) {
    Text1[i].OnGotFocus = [this, i] { StatusBar1.SetSimpleText(Text1[i].ToolTipText()); };
    // Enter neither starts a line nor does anything else.
    Text1[i].OnKeyPress = [](int16_t& k) {
      if (k == forms::vbKeyReturn) k = 0;
    };
  }
}

// The strings fill Texts by position, so their order must follow the struct. Neighbouring literals
// without a comma join into one text, as in the restore question here.
SFrm_Sub04::SFrm_Sub04(forms::Services& ui)
    : BackupForm(ui, backup::SetKind::Data,
                 Texts{"SFrm_Sub04", "バックアップ&復元", "バックアップ先フォルダを指定して下さい。",
                       "バックアップが成功しました。", "バックアップに失敗しました。",
                       "復元もとフォルダを指定して下さい。", "復元もとデータが不正です。",
                       "復元を行うと現在のデータは全て削除されます。\r\n他のプログラムの終了を確認して下さい。\r\n"
                       "復元を開始しますか？",
                       "復元が成功しました。",
                       "復元に失敗しました。\r\n他のプログラムを終了しているか確認後やり直してください。"}) {}

// The same screen for the layout set. SetKind::Layout decides which files are copied; the texts
// only change what the user reads.
SFrm_Sub12::SFrm_Sub12(forms::Services& ui)
    : BackupForm(ui, backup::SetKind::Layout,
                 Texts{"SFrm_Sub12", "レイアウトのバックアップ&復元",
                       "レイアウトのバックアップ先フォルダを指定して下さい。",
                       "レイアウトのバックアップが成功しました。", "レイアウトのバックアップに失敗しました。",
                       "レイアウトの復元もとフォルダを指定して下さい。", "レイアウトの復元もとデータが不正です。",
                       "レイアウトの復元を行うと現在のレイアウトデータは全て削除されます。\r\n"
                       "他のプログラムの終了を確認して下さい。\r\n復元を開始しますか？",
                       "レイアウトの復元が成功しました。",
                       "レイアウトの復元に失敗しました。\r\n他のプログラムを終了しているか確認後やり直してください。"}) {}

void BackupForm::Form_Load() {
  // The tab is chosen before Fnc_SetTab runs, because that method reads the selected index to
  // decide which page to show.
  if (restoreOnly_) TabStrip1.SetSelectedIndex(kRestoreTab);
  Fnc_SetTab();
  Fnc_SetFKeyDisp();
}

bool BackupForm::Fnc_SetTab() {
  for (int tab = kBackupTab; tab <= kRestoreTab; ++tab) {
    const bool shown = TabStrip1.SelectedIndex() == tab;
    // In restore-only use the backup page stays disabled even when its tab is selected: it can be
    // looked at but not worked with.
    Frame1[tab - 1].SetEnabled(shown && !(restoreOnly_ && tab == kBackupTab));
    Frame1[tab - 1].SetVisible(shown);
  }
  return true;
}

// The run buttons of both pages carry the same key, as do the browse and back buttons.
// Form_KeyDown settles by the selected tab which of the two is meant.
bool BackupForm::Fnc_SetFKeyDisp() {
  for (int i : {kRestoreBrowse, kBackupBrowse}) Command1[i].SetCaption(Fnc_FKeyCaption("参照", fkey::kSearch));
  Command1[kRestoreRun].SetCaption(Fnc_FKeyCaption("復元", fkey::kRegister));
  Command1[kBackupRun].SetCaption(Fnc_FKeyCaption("バックアップ", fkey::kRegister));
  for (int i : {kRestoreBack, kBackupBack}) Command1[i].SetCaption(Fnc_FKeyCaption("戻る", fkey::kClose));
  return true;
}

// The key is looked up as a slot of the function key table, not compared with a fixed code, so a
// different key assignment needs no change here. A key that is handled is set to 0; others pass on
// unchanged.
void BackupForm::Form_KeyDown(int16_t& keyCode, int16_t /*shift*/) {
  const bool backupTab = TabStrip1.SelectedIndex() == kBackupTab;
  switch (Fnc_FKeySlotOf(keyCode, kAdminFunctionSlots)) {
    case fkey::kRegister:
      keyCode = 0;
      Command1_Click(backupTab ? kBackupRun : kRestoreRun);
      break;
    case fkey::kSearch:
      keyCode = 0;
      Command1_Click(backupTab ? kBackupBrowse : kRestoreBrowse);
      break;
    case fkey::kClose:
      keyCode = 0;
      Command1_Click(backupTab ? kBackupBack : kRestoreBack);
      break;
    default:
      break;
  }
}

void BackupForm::Form_QueryUnload(bool& cancel) {
  // A run ends before the screen does.
  if (busy_) cancel = true;
}

void BackupForm::Command1_Click(int index) {
  // Function keys come here without passing through the disabled frame, so the restore-only rule
  // is checked again. The back button of the backup page still works then.
  if (busy_ || (restoreOnly_ && (index == kBackupBrowse || index == kBackupRun))) return;
  switch (index) {
    case kRestoreBrowse: Browse(kRestoreBox); break;
    case kRestoreRun: Fnc_Restore(); break;
    case kBackupBrowse: Browse(kBackupBox); break;
    case kBackupRun: Fnc_BackUp(); break;
    // Both back buttons, 2 and 5, end here.
    default: Unload(); break;
  }
}

void BackupForm::Browse(int box) {
  // The browser starts from the trimmed text of the box. When the user cancels, the box keeps its
  // text as it was, spaces included.
  std::string path(text::Trim(Text1[box].Text()));
  if (Fnc_BrowseForFolder(*this, path)) Text1[box].SetText(path);
}

// `run` is BackUpSet or RestoreSet, which share one signature. The bar's maximum is the number of
// files in the set, for example 43 for the data files. busy_ is set before the run starts, because
// the progress callback lets events through in the middle of it.
backup::Outcome BackupForm::WithProgress(int bar, Run run, const std::string& folder, backup::Failure& failure) {
  forms::ProgressBar& progress = ProgressBar1[bar];
  progress.SetMin(0);
  progress.SetMax(static_cast<int>(backup::FilesOf(kind_).size()));
  progress.SetValue(0);
  progress.SetVisible(true);
  busy_ = true;
  forms::Services& ui = Ui();
  const backup::Outcome outcome = run(
      kind_, folder,
      [&](int n) {
        // The value is set before the events run, so whatever is handled there already finds the
        // new count.
        progress.SetValue(n);
        ui.DoEventsWithoutInput();
      },
      failure);
  // Cleared before the caller shows its message, so the screen can be used and closed again from
  // then on.
  busy_ = false;
  progress.SetVisible(false);
  return outcome;
}

// Nothing is written until every question is answered: folder, then overwrite, then start. Only
// after that is a missing folder made and the copy run.
bool BackupForm::Fnc_BackUp() {
  forms::Services& ui = Ui();
  const std::string folder(text::Trim(Text1[kBackupBox].Text()));
  if (folder.empty()) {
    ui.MsgBox(texts_.backupFolderMissing, forms::MsgKind::Warning);
    return false;
  }
  // A folder that does not exist yet is offered to be made, as the
  // registration makes the data folder, and made only once the user has said
  // to start: a backup cancelled at a question leaves nothing it made.
  bool makeFolder = false;
  if (!Fnc_AskFolderOrMakeIt(ui, folder, makeFolder)) return false;
  Fnc_SetDataFileName(true, ui);
  // Asked only if the folder already holds some file of this kind of set; a single one is enough.
  // The start question follows even after a Yes here.
  if (backup::AnyBackupPresent(kind_, folder) &&
      ui.MsgBox(kMsgOverwrite, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) !=
          forms::MsgResult::Yes) {
    return false;
  }
  if (ui.MsgBox(kMsgStartBackup, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) !=
      forms::MsgResult::Yes) {
    return false;
  }
  // A backup that fails takes back the folders it made (a journal it leaves
  // for the next run keeps its folder).
  std::vector<std::string> madeFolders;
  // madeFolders collects what was really created, which may be several levels. If the making
  // fails, the run ends here without the backup failure text.
  if (makeFolder && !Fnc_MakeAskedFolder(ui, folder, &madeFolders)) return false;
  backup::Failure failure;
  if (WithProgress(kBackupBar, backup::BackUpSet, folder, failure) != backup::Outcome::Done) {
    // The list is empty when the folder existed beforehand, so a folder of the user's own is not
    // removed.
    Fnc_RemoveMadeFolders(madeFolders);
    ui.MsgBox(WithReason(texts_.backupFailed, failure), forms::MsgKind::Critical);
    return false;
  }
  ui.MsgBox(texts_.backupDone, forms::MsgKind::Information);
  return true;
}

// The order is: finish a broken backup in the folder, check the set, ask about a set without a
// completion record, then ask for the start. A bad set is thus refused before the user is asked
// anything.
bool BackupForm::Fnc_Restore() {
  forms::Services& ui = Ui();
  const std::string folder(text::Trim(Text1[kRestoreBox].Text()));
  bool isFile = false;
  // A path that names a file is refused with the same message as a missing folder.
  if (!Fnc_CheckFolderExists(folder, isFile) || isFile) {
    ui.MsgBox(texts_.restoreFolderMissing, forms::MsgKind::Warning);
    return false;
  }
  // The paths whatever the ledger holds now: the restore replaces it.
  Fnc_SetDataFilePaths(ui);
  backup::Failure failure;
  // A backup that broke off in the folder is finished first: the folder then
  // holds the set it left whole.
  if (backup::OriginOf(kind_, folder) == backup::Origin::Unfinished &&
      !backup::FinishBackup(kind_, folder, failure)) {
    ui.MsgBox(WithReason(texts_.restoreFailed, failure), forms::MsgKind::Critical);
    return false;
  }
  if (!backup::CheckBackupSet(kind_, folder, &failure)) {
    ui.MsgBox(WithReason(texts_.restoreInvalid, failure), forms::MsgKind::Critical);
    return false;
  }
  // The origin is read again here, since finishing a broken backup may have changed it since the
  // first look.
  if (backup::OriginOf(kind_, folder) == backup::Origin::Older &&
      ui.MsgBox(OlderSetQuestion(kind_), forms::MsgKind::Question, forms::MsgButtons::YesNo,
                forms::MsgResult::No) != forms::MsgResult::Yes) {
    return false;
  }
  if (ui.MsgBox(texts_.restoreQuestion, forms::MsgKind::Question, forms::MsgButtons::YesNo, forms::MsgResult::No) !=
      forms::MsgResult::Yes) {
    return false;
  }
  switch (WithProgress(kRestoreBar, backup::RestoreSet, folder, failure)) {
    case backup::Outcome::Done:
      ui.MsgBox(texts_.restoreDone, forms::MsgKind::Information);
      return true;
    // The copy can still call the set invalid after the check above passed, and then the message
    // blames the source folder and not the run.
    case backup::Outcome::Invalid:
      ui.MsgBox(WithReason(texts_.restoreInvalid, failure), forms::MsgKind::Critical);
      return false;
    default:
      ui.MsgBox(WithReason(texts_.restoreFailed, failure), forms::MsgKind::Critical);
      return false;
  }
}

void Fnc_FinishBrokenRuns(forms::Services& ui, const std::string& programFolder) {
  struct Place {
    std::string folder;
    const char* completed;
    const char* undone;
  };
  std::vector<Place> places;
  std::string dataFolder;
  // Without a data folder, only the restore of the layout files is looked for.
  if (Fnc_GetDataFolder(programFolder, dataFolder)) {
    places.push_back({dataFolder, "中断されていた復元を完了しました。\r\nデータは復元したバックアップの内容です。",
                      "中断されていた復元を取り消しました。\r\nデータは復元を始める前のままです。"});
  }
  places.push_back({Fnc_InstallFolder(programFolder),
                    "中断されていたレイアウトの復元を完了しました。\r\n"
                    "レイアウトデータは復元したバックアップの内容です。",
                    "中断されていたレイアウトの復元を取り消しました。\r\n"
                    "レイアウトデータは復元を始める前のままです。"});
  for (const Place& place : places) {
    // Each place gets a fresh failure, so the file and reason of one do not turn up in the message
    // of the other.
    backup::Failure failure;
    switch (backup::RecoverRestore(place.folder, failure)) {
      case backup::Recovery::None: break;
      case backup::Recovery::Completed: ui.MsgBox(place.completed, forms::MsgKind::Information); break;
      case backup::Recovery::Undone: ui.MsgBox(place.undone, forms::MsgKind::Information); break;
      case backup::Recovery::Failed:
        ui.MsgBox(WithReason("中断されていた復元を終えられませんでした。\r\n"
                             "他のプログラムを終了してからMorvaneを起動し直して下さい。",
                             failure),
                  forms::MsgKind::Critical);
        break;
    }
  }
  // A backup: its folder is named, since the user chose it.
  backup::SetKind kind = backup::SetKind::Data;
  std::string folder;
  backup::Failure failure;
  // kind, folder and failure are filled by the call. The search starts from the install folder,
  // and the backup folder comes back as a result, because it can be anywhere.
  switch (backup::RecoverBackup(Fnc_InstallFolder(programFolder), kind, folder, failure)) {
    case backup::BackupRecovery::None:
    // Neither case is told to the user.
    case backup::BackupRecovery::Absent: break;
    case backup::BackupRecovery::Completed:
      ui.MsgBox(std::string(kind == backup::SetKind::Layout ? "中断されていたレイアウトのバックアップを完了しました。"
                                                             : "中断されていたバックアップを完了しました。") +
                    "\r\n" + folder,
                forms::MsgKind::Information);
      break;
    case backup::BackupRecovery::Cleared:
      ui.MsgBox(std::string(kind == backup::SetKind::Layout ? "前回のレイアウトのバックアップは途中で中断されていました。"
                                                             : "前回のバックアップは途中で中断されていました。") +
                    "\r\n" + folder + "\r\nこのフォルダはバックアップを始める前のままです。",
                forms::MsgKind::Information);
      break;
    case backup::BackupRecovery::Failed:
      ui.MsgBox(WithReason("中断されていたバックアップを終えられませんでした。", failure), forms::MsgKind::Critical);
      break;
  }
}

}  // namespace morvane
