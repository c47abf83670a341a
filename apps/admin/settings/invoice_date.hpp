// "請求書日付設定": which date of a slip the invoices print on their detail
// lines (management-ledger record 37, KanriLong(2)). The same date is part of
// the fifth slip search key, so the screen asks for a rebuild of the keys.
#pragma once

#include <string>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub14 : public forms::Form {
 public:
  SFrm_Sub14(forms::Services& ui, std::string kanriPath);

  forms::Frame Frame1;
  forms::ControlArray<forms::OptionButton> Option1;  // 0 order date, 1 delivery date, 2 actual delivery date
  forms::ControlArray<forms::CommandButton> Command2;

  bool Fnc_ReadData();
  // Stores the selected basis into record 37 under its lock; true when written.
  bool Fnc_WriteData();
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Register();
  int SelectedBasis() const;

  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  Typ_Kanri seikyu_;
  bool warned_ = false;
};

}  // namespace morvane
