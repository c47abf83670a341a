// The number prompt of the customer and product ledger programs: asks for a
// number that is not in use yet and hands it back in CodeInputNo.
//
//   CodeInputNo.clear();
//   SFrm_CodeInput prompt(ui, CodeInputLedger::Customer);
//   prompt.Show(forms::vbModal);
//   if (!CodeInputNo.empty()) ... store CodeInputNo ...
//
// CodeInputNo comes back trimmed, at most 8 CP932 bytes, or empty when the
// user went back (戻る, its key, or the window's close box).
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/control_array.hpp"
#include "platform/forms/controls.hpp"
#include "platform/forms/form.hpp"

extern std::string CodeInputNo;

enum class CodeInputLedger { Customer, Product };

class SFrm_CodeInput : public forms::Form {
 public:
  SFrm_CodeInput(forms::Services& ui, CodeInputLedger ledger);

  forms::Label Label1;
  forms::TextBox Text1;
  forms::ControlArray<forms::CommandButton> Command1;  // (0) 登録, (1) 戻る

  // Button captions with the keys of the register and back functions.
  bool Fnc_SetFKeyDisp();

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_GotFocus();
  void Text1_KeyPress(int16_t& keyAscii);
  void Text1_KeyDown(int16_t& keyCode, int16_t shift);
  void Text1_Change();
  void Command1_Click(int index);
  void Confirm();
  void GoBack();

  CodeInputLedger ledger_;
  int16_t imeMode_ = 0;
};
