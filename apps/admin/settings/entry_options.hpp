// "入力&登録処理設定": the entry and registration options of management-ledger
// record 24 (what the slip-entry program does around a save, how it presets
// dates and the partner slip number, number padding, cost rounding, address
// lookup of the customer ledger program).
#pragma once

#include <cstdint>
#include <string>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub09 : public forms::Form {
 public:
  SFrm_Sub09(forms::Services& ui, std::string kanriPath);

  forms::ControlArray<forms::Frame> Frame1;
  forms::ControlArray<forms::CheckBox> Check1;  // bytes 0, 1, 2
  forms::ControlArray<forms::CheckBox> Check2;  // bytes 50, 55, 56
  forms::CheckBox Check3;                       // byte 52
  forms::CheckBox Check4;                       // byte 57
  forms::CheckBox Check5;                       // byte 59
  forms::ControlArray<forms::CheckBox> Check6;  // bytes 60, 62
  forms::TextBox Text1;                         // byte 51
  forms::TextBox Text2;                         // byte 58
  forms::ControlArray<forms::TextBox> Text3;    // bytes 61, 63
  forms::TextBox Text4;                         // byte 64
  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::CommandButton> Command2;
  forms::StatusBar StatusBar1;

  // Stores the options into record 24 under its lock; true when written.
  bool Fnc_WriteWinfo();
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Command2_Click(int index);
  void Register();
  // Refuses a fixed number of digits outside 2-8 while its box is ticked.
  bool CheckDigits();
  void UpdateEnabled();
  void CutText(forms::TextBox& box, int32_t bytes);
  void FilterKey(forms::TextBox& box, int16_t& keyAscii);
  void EnterKey(forms::Control& from, int16_t& keyCode, int16_t shift);
  forms::Control* EnterTarget(const forms::Control& from);

  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  Typ_Kanri option_;
};

}  // namespace morvane
