// "Excel出力設定": how the slip export puts corrected values into the sheet
// (KANRI2 record 8, KanriByte(0)): 0 in the column of the uncorrected value,
// 1 each in its own column.
#pragma once

#include <cstdint>

#include "platform/forms/forms.hpp"

class SFrm_Option_xlsOut : public forms::Form {
 public:
  explicit SFrm_Option_xlsOut(forms::Services& ui);

  forms::Frame Fram_CorrectItem;
  forms::ControlArray<forms::OptionButton> Opt_CorrectItem;  // index = the mode it stands for
  forms::CommandButton Cmd_OK;
  forms::CommandButton Cmd_Cancel;

  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  // Stores the chosen mode under the record's lock, every other byte of the
  // record as stored; the dialog stays open when that fails.
  void Cmd_OK_Click();
  void Cmd_Cancel_Click();
};
