// "外部データ取り込み": imports products or customers from a CSV file into
// their ledger, then rebuilds every search table of the kind.
//
// A run reads and converts the whole file first; a line that cannot be
// imported is named and nothing changes. Only then is the kind prepared
// (emptied with the initialise option, else its search tables other than the
// number table deleted), the accepted lines written one by one through the
// imported-record writers, every table of the kind emptied and rebuilt from
// the ledger. While a run is in progress the screen's buttons, keys and close
// box do nothing; the run lets the event loop run after every line. When it
// ends, Label3 keeps the first line of its end message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "apps/admin/import/import_convert.hpp"
#include "apps/admin/import/import_write.hpp"
#include "apps/admin/rebuild/search_key_rebuild.hpp"
#include "platform/files/file_handle.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

// Why a line that passed the file's checks was not imported, in words for
// the end message ("" for a line that was written): the number or the name
// test it failed (the number first), or the writer's outcome.
std::string Fnc_SkipReason(int32_t kind, const csvimport::LineTests& tests, csvimport::WriteOutcome outcome);

class SFrm_Sub13 : public forms::Form {
 public:
  explicit SFrm_Sub13(forms::Services& ui);

  forms::Frame Frame1;
  forms::ControlArray<forms::Label> Label1;     // 0 kind, 1 file
  forms::ComboBox Combo1;                        // 0 商品, 1 得意先
  forms::TextBox Text1;                          // the file's path
  forms::CommandButton Command1;                 // 参照
  forms::CheckBox Check1;                        // initialise the ledger first
  forms::CheckBox Check2;                        // automatic numbering
  forms::CheckBox Check3;                        // skip the first line
  forms::ControlArray<forms::CommandButton> Command2;  // 0 取り込み, 1 戻る
  forms::Label Label3;
  forms::ProgressBar ProgressBar1;

  // Kinds of data and the preparation modes of Fnc_DataInit.
  static constexpr int32_t kProducts = 0;
  static constexpr int32_t kCustomers = 1;
  static constexpr int32_t kInitAll = 1;        // the ledger, its counter and every search table
  static constexpr int32_t kInitTables = 2;     // every search table, for the final rebuild
  static constexpr int32_t kInitButNumber = 3;  // every search table but the number table

  bool Fnc_SetFKeyDisp();
  // One import run (the caller asked the question). True when every accepted
  // line was written and the tables were rebuilt, with Skipped() the lines
  // not imported (number or name test failed, number taken: a typed number
  // is compared as the kind's zero fill completes it); false after a
  // message that said why, or with FailureText() to show (a bad line of the
  // file is named there only).
  bool Fnc_InportData(int32_t kind, bool initFlag, bool autoNumber, bool topDataIgnore);
  // Prepares kind `kind` (products, customers) in mode 1, 2 or 3: with every
  // file of the mode claimed (no other program has one open) and the kind's
  // counter record locked through slot 100, deletes the mode's files and
  // sets the ten counters of its management-ledger records to 0, their other
  // fields kept. Nothing is deleted or reset when a file is in use (in-use
  // message, false) or the counter record is held elsewhere: then mode 1
  // gives the in-use message and false, mode 3 true (the import appends),
  // mode 2, which waits for the lock with the retry budget first, false. In
  // mode 2 a true result hands the counter lock to `keepLock` and the claim
  // of the emptied files to `keepClaim` when given, for the rebuild (which
  // then builds the tables in memory); otherwise both are released.
  bool Fnc_DataInit(int32_t kind, int32_t mode, rebuild::HeldLock* keepLock = nullptr,
                    files::Claim* keepClaim = nullptr);

  // The message of the last run that returned false without one of its own.
  const std::string& FailureText() const { return failure_; }
  // The lines of the last run that were not imported.
  int32_t Skipped() const { return skipped_; }
  // How many of them the end message names, with their reasons.
  static constexpr std::size_t kSkipsNamed = 5;
  bool Busy() const { return busy_; }
  // The zero fill of a kind's numbers, typed or automatic, from record 24.
  const csvimport::NumberFill& Fill(int32_t kind) const { return fills_[kind == kCustomers ? 1 : 0]; }

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_QueryUnload(bool& cancel);
  void Command1_Click();
  void Command2_Click(int index);
  void Text1_FilesDropped(const std::vector<std::string>& paths);
  // The file's path as the box holds it, without the spaces around it and
  // any line break at its end.
  std::string FilePath() const;
  void Start();
  // The writes of the accepted lines; false when a line was not written for
  // a lock or file failure.
  bool WriteLines(int32_t kind, bool autoNumber, std::vector<csvimport::ImportLine>& lines);

  csvimport::NumberFill fills_[2];
  std::string chosen_;  // the file the dialog last returned
  std::string failure_;
  forms::MsgKind failureKind_ = forms::MsgKind::Plain;
  int32_t skipped_ = 0;
  std::vector<std::string> skips_;  // the first kSkipsNamed, "N 行目：reason"
  bool busy_ = false;
};

}  // namespace morvane
