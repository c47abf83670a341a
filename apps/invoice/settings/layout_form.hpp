// The layout settings "請求レイアウト設定": the row height and column width of
// the invoice grid (fixed in twips or from a font), the margins, the lines
// per detail item and items per page, and the six comma flags, kept in
// SPRINT.QRV records 1 and 2. The hub of the layout designer: its buttons
// open the layout image and the own-company texts.
#pragma once

#include <cstdint>

#include "common/records/invoice_layout.hpp"
#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_LayOut : public forms::Form {
 public:
  explicit SFrm_LayOut(forms::Services& ui);

  forms::ControlArray<forms::Frame> Frame1;  // 0 height, 1 width, 2 margins, 3 data, 4 commas
  forms::ControlArray<forms::OptionButton> Option1;  // 0/1 height fixed/font, 2/3 width fixed/font
  forms::ControlArray<forms::TextBox> Text1;  // fixed row height, column width
  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::ComboBox> Combo1;  // basis fonts
  forms::ControlArray<forms::TextBox> Text2;  // basis font sizes
  forms::ControlArray<forms::Label> Label2;
  forms::ControlArray<forms::TextBox> Text3;  // top, left margin
  forms::ControlArray<forms::Label> Label3;
  forms::ControlArray<forms::TextBox> Text4;  // lines per item, items per page
  forms::ControlArray<forms::CheckBox> Check1;  // the comma flags
  forms::ControlArray<forms::CommandButton> Command1;

  bool Fnc_SetFKeyDisp();
  // One byte of CP932 that is a digit, "." or "-".
  bool Fnc_InputCodeCheck(int16_t keyAscii) const;

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void ApplyOptions();
  void ShowRecords();
  void Register();
  void Standard();
  void NumberKeyPress(forms::TextBox& box, int16_t& keyAscii);
  void EnterFrom(forms::Control& from);

  Typ_SeikyuItem height_{};  // record 1
  Typ_SeikyuItem width_{};   // record 2
  bool guard_ = false;
};

}  // namespace seplin
