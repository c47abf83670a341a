// The invoice calculation settings "請求書計算設定": the base consumption-tax
// rate and the rounding of the tax, in management-ledger record 37, which
// every workstation shares.
#pragma once

#include <cstdint>

#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_CalcInfo : public forms::Form {
 public:
  explicit SFrm_CalcInfo(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;  // 0 rate, 1 rounding
  forms::TextBox Text1;                      // the rate in percent
  forms::Label Label2;                       // "%　(5 = 5%)"
  forms::ComboBox Combo1;                    // 切り捨て, 四捨五入, 切り上げ
  forms::ControlArray<forms::CommandButton> Command1;  // 0 登録, 1 戻る

  bool Fnc_SetFKeyDisp();
  bool Fnc_ReadData();
  // Reads record 37 afresh under its lock and stores the rate (when the box
  // holds a number, rounded half to even) and the rounding into it, leaving
  // every other field as another workstation may have just stored it. One
  // message tells the outcome; nothing is written when the record cannot be
  // locked or read.
  bool Fnc_WriteData();

 private:
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int16_t& keyAscii);
  void Text1_KeyDown(int16_t& keyCode, int16_t shift);

  bool guard_ = false;
};

}  // namespace seplin
