// "検索キー再構築": rebuilds the search tables of products, customers and
// slips from their ledgers, and before the slips can repair duplicate own
// slip numbers and line records shared by several slips.
//
// Each chosen kind, in the order products, customers, slips: the kind's files
// are claimed (no other program may have them open), its counter record is
// locked through slot 100, what the rebuild needs is checked (a counter that
// does not fit its file is set to the file's record count, and the user told
// so), its tables emptied (for slips SCHECK too), the claim released, and the
// rebuild runs with the lock handed over, so no writer elsewhere saves into
// the emptied tables. A kind whose files are in use, or whose rebuild could
// not run, deletes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "common/data/record_lock.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

// True while a run of the screen is in progress; closing then asks to abort.
extern int16_t SearchKeyReNewBusy;

class SFrm_Sub10 : public forms::Form {
 public:
  explicit SFrm_Sub10(forms::Services& ui);

  forms::ControlArray<forms::CheckBox> Check1;  // 0 products, 1 customers, 2 slips
  forms::CheckBox Check2;                       // duplicate own slip numbers
  forms::CheckBox Check3;                       // linked line records
  forms::Label Label1;
  forms::ProgressBar ProgressBar1;
  forms::ControlArray<forms::CommandButton> Command2;  // 0 再構築, 1 戻る
  forms::StatusBar StatusBar1;

  bool Fnc_SetFKeyDisp();
  // One kind each: false when a step failed (the run then ends with the
  // failure message).
  bool Fnc_SyouhinSearchKeyReNew();
  bool Fnc_CustomerSearchKeyReNew();
  bool Fnc_DenpyouSearchKeyReNew();

  // The folder of the linked-line repair's report; empty: the user's desktop.
  std::string ReportFolder;

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_QueryUnload(bool& cancel);
  void Command2_Click(int index);
  void Check1_Click(int index);
  void Run();
  // Claims, locks and empties kind `kind`, then rebuilds it.
  bool ReNew(int kind);
  // The rebuild's needs checked under the held counter lock, a damaged
  // counter set to its file's record count (the user is told); false when
  // the rebuild cannot run.
  bool Prepare(int kind, dataio::RecordLock& lock);
  // The same for the slips before their repairs, under a lock of its own.
  bool PrepareSlips();
  bool opened_ = false;
  std::string reportPath_;  // the linked-line report of the run, once written
};

}  // namespace morvane
