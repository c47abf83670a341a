// "入力時IMEモード設定" and "入力文字種設定": the twin screens that give every
// input field of the product ledger, customer ledger and slip-entry programs
// its IME mode (records 8, 10, 22) or its character kind (records 9, 11, 7),
// one byte per field.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class FieldModeForm : public forms::Form {
 public:
  static constexpr int kTabCount = 3;

  forms::TabStrip TabStrip1;
  forms::ControlArray<forms::Frame> Frame1;
  forms::ControlArray<forms::Label> Label2;
  // One field list per tab; item data = the field's value (the working copy).
  forms::ControlArray<forms::ListBox> List1;
  forms::Label Label1;
  forms::ControlArray<forms::ListBox> List2;  // the values, List2(0)
  forms::ControlArray<forms::CommandButton> Command1;
  forms::StatusBar StatusBar1;

  bool Fnc_DataSet();
  bool Fnc_SetTab();
  bool Fnc_SetFKeyDisp();

  // Byte of the tab's record that list position `position` sets; -1 outside.
  static int FieldByte(int tab, int position);

 protected:
  struct Texts {
    const char* name;
    const char* caption;
    const char* listTip;
    const char* valueLabel;
    const char* valueTip;
    std::array<int32_t, kTabCount> records;
    std::vector<const char*> values;
  };
  FieldModeForm(forms::Services& ui, std::string kanriPath, const Texts& texts);
  // Writes the three records in tab order, each under its lock; stops with
  // false at the first record that cannot be locked, read afresh or written.
  bool WriteRecords();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void List1_Click(int tab);
  void List2_DblClick();
  void Register();
  // Selects `value` in the value list when the list has it.
  void ShowValue(int32_t value);

  Texts texts_;
  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  std::array<Typ_Kanri, kTabCount> records_{};
};

class SFrm_Sub05 : public FieldModeForm {
 public:
  SFrm_Sub05(forms::Services& ui, std::string kanriPath);
  bool Fnc_IMEInfoWrite() { return WriteRecords(); }
};

class SFrm_Sub06 : public FieldModeForm {
 public:
  SFrm_Sub06(forms::Services& ui, std::string kanriPath);
  bool Fnc_StringKindWrite() { return WriteRecords(); }
};

}  // namespace morvane
