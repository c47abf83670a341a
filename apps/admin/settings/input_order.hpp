// "項目移動順設定": the order in which the slip-entry form moves forward through
// the fields of each of its four groups, and the fields the cursor stops at
// (management-ledger records 5, stops, and 6, positions, by slip screen index).
#pragma once

#include <cstdint>
#include <string>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub03 : public forms::Form {
 public:
  SFrm_Sub03(forms::Services& ui, std::string kanriPath);

  forms::Label Label2;
  forms::ControlArray<forms::Label> Label1;
  // One list per group, top to bottom in move order; ticked = a stop of the
  // cursor; item data = the field's number within its group.
  forms::ControlArray<forms::ListBox> List1;
  // 2g moves the current entry of list g down, 2g + 1 up.
  forms::ControlArray<forms::CommandButton> Command2;
  forms::ControlArray<forms::CommandButton> Command1;
  forms::StatusBar StatusBar1;

  bool Fnc_DataSet();
  // Writes the lists into records 5 and 6 under their locks.
  bool Fnc_DataWrite();
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void List1_KeyDown(int g, int16_t& keyCode, int16_t shift);
  void MoveEntry(int g, bool up);
  void Register();

  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  Typ_Kanri target_;  // record 5
  Typ_Kanri order_;   // record 6
};

}  // namespace morvane
