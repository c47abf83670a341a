// "データ初期化": empties the product, customer or slip data of the data folder
// (deletes the entity's files and search tables, sets its counters and
// search-table headers in the management ledger back to 0) and, for slips,
// can restart the own slip numbering.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub01 : public forms::Form {
 public:
  explicit SFrm_Sub01(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::CheckBox> Check1;  // 0 products, 1 customers, 2 slips
  forms::CheckBox Check2;                       // restart the own slip numbering
  forms::ControlArray<forms::CommandButton> Command1;

  bool Fnc_SetFKeyDisp();
  // Initialises every ticked item in the order products, customers, slips;
  // true when the run went to its end.
  bool Fnc_DataInit();
  // Deletes the file when something of that name exists; false when it
  // cannot be deleted (another program holds it open).
  static bool Fnc_KillFile(const std::string& fileName);

 private:
  enum class ItemResult { Done, Skipped, Failed, StopRun };

  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Command1_Click(int index);
  void Check1_Click(int index);
  // One item: its questions, deletions and ledger resets.
  ItemResult InitItem(int item);
  // The question of an item; true on Yes.
  bool AskItem(int item);
  // The numbering kind stored in record 4 (and, with Check2, the new choice).
  ItemResult ChooseNumbering();
  // Resets the ledger records of the item under the held counter lock.
  bool ResetLedger(int item);
};

}  // namespace morvane
