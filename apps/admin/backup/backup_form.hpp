// "バックアップ&復元" and "レイアウトのバックアップ&復元": one screen with a
// backup page and a restore page, for the 43 data files (SFrm_Sub04) or the
// four layout files of "Data2" (SFrm_Sub12). The copying is backup_set.hpp's;
// this screen asks the folder and the questions and tells the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "apps/admin/backup/backup_set.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class BackupForm : public forms::Form {
 public:
  // The texts by which the two screens differ.
  struct Texts {
    const char* name;
    const char* caption;
    const char* backupFolderMissing;
    const char* backupDone;
    const char* backupFailed;
    const char* restoreFolderMissing;
    const char* restoreInvalid;
    const char* restoreQuestion;
    const char* restoreDone;
    const char* restoreFailed;
  };

  BackupForm(forms::Services& ui, backup::SetKind kind, const Texts& texts);

  forms::TabStrip TabStrip1;                           // 1 バックアップ, 2 復元
  forms::ControlArray<forms::Frame> Frame1;            // 0 backup page, 1 restore page
  forms::ControlArray<forms::Label> Label1;            // 0 restore, 1 backup
  forms::ControlArray<forms::TextBox> Text1;           // 0 restore folder, 1 backup folder
  forms::ControlArray<forms::CommandButton> Command1;  // 0 参照 1 復元 2 戻る | 3 参照 4 バックアップ 5 戻る
  forms::ControlArray<forms::ProgressBar> ProgressBar1;  // 0 backup, 1 restore
  forms::StatusBar StatusBar1;

  // Opens on the restore page with the backup page unavailable: for a data
  // folder whose management ledger is missing or of another data version,
  // which only a restore mends. Called before the screen is shown.
  void RestoreOnly() { restoreOnly_ = true; }

  bool Fnc_SetTab();
  bool Fnc_SetFKeyDisp();
  // False when a check, a question or the copy stopped the run.
  bool Fnc_BackUp();
  bool Fnc_Restore();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_QueryUnload(bool& cancel);
  void Command1_Click(int index);
  void Browse(int box);
  using Run = backup::Outcome (*)(backup::SetKind, const std::string&, const backup::Progress&,
                                  backup::Failure&);
  // Runs a copy with the page's progress bar shown from 0 to the set's size.
  backup::Outcome WithProgress(int bar, Run run, const std::string& folder, backup::Failure& failure);

  backup::SetKind kind_;
  Texts texts_;
  bool busy_ = false;
  bool restoreOnly_ = false;
};

// Morvane's start: finishes or undoes a restore that broke off in the data
// folder or in "Data2" of `programFolder`, and tells the user which data are
// now in place (or, when it cannot, which file stopped it and why); then
// finishes or clears a backup that broke off and says so, naming its folder.
void Fnc_FinishBrokenRuns(forms::Services& ui, const std::string& programFolder);

class SFrm_Sub04 : public BackupForm {
 public:
  explicit SFrm_Sub04(forms::Services& ui);
};

class SFrm_Sub12 : public BackupForm {
 public:
  explicit SFrm_Sub12(forms::Services& ui);
};

}  // namespace morvane
