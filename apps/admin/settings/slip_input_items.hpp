// "Tavrel項目設定": for each of the 51 items of the slip-entry form, whether it
// may be entered, must be entered or cannot be entered (management-ledger
// record 1, KanriByte 0-50: 0 input, 1 input required, 2 no input).
#pragma once

#include <cstdint>
#include <string>

#include "apps/admin/settings/settings_common.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub02 : public forms::Form {
 public:
  SFrm_Sub02(forms::Services& ui, std::string kanriPath);

  forms::ControlArray<forms::Label> Label1;
  // 0: items that may be entered (ticked = required); 1: items that cannot.
  // Item data = slip item number.
  forms::ControlArray<forms::ListBox> List1;
  forms::ControlArray<forms::CommandButton> Command1;
  forms::ControlArray<forms::CommandButton> Command2;
  forms::StatusBar StatusBar1;

  bool Fnc_InputOnOffRead();
  // The mode byte of item `index` and the list that shows it (0 for modes 0
  // and 1, 1 for mode 2). A byte of 3 or more is taken as 0.
  bool Fnc_GetKanriInfo(int16_t index, int16_t& data, int16_t& listIndex) const;
  bool Fnc_SetCheckList(int16_t index, int16_t checkFlag);
  // Sorts list `index` by item data, moving text, item data and tick together.
  bool Fnc_Shellsort(int16_t index);
  // Writes the lists into record 1 under its lock.
  bool Fnc_KanriWrite();
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Command1_Click(int index);
  void MoveToDisabled();
  void MoveToEnabled();
  void MoveAllToEnabled();
  void MoveAllToDisabled();
  // Appends an entry to a list; returns its position.
  int Append(forms::ListBox& list, const std::string& text, int32_t item, bool ticked);
  // Position of the entry with this item data; -1 for none.
  static int Find(const forms::ListBox& list, int32_t item);

  std::string kanriPath_;
  admin_settings::LedgerSlot ledger_;
  Typ_Kanri company_;
};

}  // namespace morvane
