// The number change of a stored record of a ledger (the customer program's
// 得意先№変更, the product program's 商品№変更): the record's current number,
// a new one, checked and stored through the ledger's change routine.
//
//   CodeChangeDone = false;
//   CodeChangeRecNo = loadedRecNo;
//   SFrm_CodeChange dlg(ui, CodeChangeLedger::Customer);
//   dlg.Show(forms::vbModal);
//   if (CodeChangeDone) ... read the record again and show it ...
//
// The new number is zero-filled as the ledger's number box fills a typed one
// (the entry options), then must differ from the shown one and not be empty
// (the dialog says so and stays open). The change itself tells its outcome in its own
// message and the dialog closes with CodeChangeDone set, whatever the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "common/records/kanri.hpp"
#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

// In: the record whose number changes. Out: true once the register button ran
// the change.
extern int32_t CodeChangeRecNo;
extern bool CodeChangeDone;

enum class CodeChangeLedger { Customer, Product };

class SFrm_CodeChange : public forms::Form {
 public:
  SFrm_CodeChange(forms::Services& ui, CodeChangeLedger ledger);

  forms::ControlArray<forms::Label> Label1;
  forms::ControlArray<forms::TextBox> Text1;           // (0) the current number, (1) the new one
  forms::ControlArray<forms::CommandButton> Command1;  // (0) 登録, (1) 戻る
  forms::StatusBar StatusBar1;

  bool Fnc_SetFKeyDisp();
  // The change with its messages; true only when it completed.
  bool Fnc_ChangeNo();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_GotFocus(int index);
  void Text1_KeyDown(int index, int16_t& keyCode, int16_t shift);
  void Text1_KeyPress(int index, int16_t& keyAscii);
  void Text1_Change(int index);
  void Command1_Click(int index);

  CodeChangeLedger ledger_;
  // The number of the record as it was when the dialog opened.
  std::string loadedNumber_;
  int16_t imeMode_ = 0;
  // The entry options: the zero fill of the new number.
  Typ_Kanri option_{};
};
