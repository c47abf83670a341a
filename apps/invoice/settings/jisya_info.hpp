// The own-company information "自社情報設定": the fifteen texts about the
// issuing company that the invoices print, SPRINT2.QRV records 53-67.
#pragma once

#include <cstdint>

#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_JisyaInfo : public forms::Form {
 public:
  explicit SFrm_JisyaInfo(forms::Services& ui);

  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::TextBox> Text1;  // box i: record 53 + i
  forms::ControlArray<forms::CommandButton> Command1;  // 0 登録, 1 戻る, 2 レイアウトイメージ

  static constexpr int kBoxCount = 15;

  bool Fnc_SetFKeyDisp();
  bool Fnc_ReadJisyaInfo();
  // Writes every record, each text without its trailing half-width blanks;
  // one message tells whether all were stored.
  bool Fnc_WriteData();

 private:
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);

  bool guard_ = false;
};

}  // namespace seplin
