// The invoice printer settings "印刷設定": the printer this installation
// prints its invoices on and, optionally, the paper size the print run sets
// on it, kept in record 300 of the three layout files.
#pragma once

#include <cstdint>

#include "common/records/invoice_layout.hpp"
#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

namespace seplin {

class SFrm_SetPrinter : public forms::Form {
 public:
  explicit SFrm_SetPrinter(forms::Services& ui);

  forms::Label Label1;
  forms::ComboBox Combo1;  // the installed printers
  forms::CheckBox Chk_Paper;
  forms::ComboBox Cmb_PaperSize;  // the papers of the chosen printer, each with its code
  forms::ControlArray<forms::CommandButton> Command1;  // 0 登録, 1 戻る

  // 登録[key of function 4] and 戻る[key of function 9].
  bool Fnc_SetFKeyDisp();
  // Stores the choice: SPRINT.QRV record 300 first, the other two only after
  // it was written; one message tells the outcome.
  bool Fnc_WriteData();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Combo1_Click();
  void Chk_Paper_Click();
  void FillPapers();

  Typ_SeikyuItem paperRecord_{};  // SPRINT.QRV 300
  Typ_Text256 printerRecord_{};   // SPRINT2.QRV 300
  Typ_Kanri paperCode_{};         // SPRINT3.QRV 300
  int32_t heldCode_ = 0;
};

}  // namespace seplin
