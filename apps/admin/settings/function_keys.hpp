// "キー設定": which of the keys F1 to F16 and Esc drives each of the ten
// functions of the suite (management-ledger record 23).
#pragma once

#include <array>
#include <string>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub07 : public forms::Form {
 public:
  static constexpr int kKeyCount = 17;  // F1-F16, Esc
  static constexpr int kFuncCount = 10;

  SFrm_Sub07(forms::Services& ui, std::string kanriPath);

  forms::ControlArray<forms::Label> Label1;
  forms::ListBox List1;  // functions with their keys; item data = key index
  forms::ListBox List2;  // keys no function holds; item data = key index
  forms::ControlArray<forms::CommandButton> Command2;
  forms::StatusBar StatusBar1;

  // Writes the assignment of List1 into record 23 under its lock.
  bool Fnc_FkeyWrite();
  bool Fnc_List2SReset();
  bool Fnc_SetFKeyDisp();
  // True once a registration has replaced FKeyTable.
  bool Registered() const { return registered_; }

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void List2_DblClick();
  void Register();

  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  Typ_FKeyTable table_;
  std::array<std::string, kKeyCount> keyNames_;
  std::array<bool, kKeyCount> keyUsed_{};
  bool registered_ = false;
};

}  // namespace morvane
