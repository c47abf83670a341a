// "印刷設定確認": tests, without printing, whether the values marked in the
// list fit the printable area of the printer and paper that the stored
// settings of PrintSettingType choose. The marks live in PrnCheckBuff for
// the program run (all marked at first) and are kept by every closing.
#pragma once

#include "platform/forms/forms.hpp"

class SFrm_PrintCheck : public forms::Form {
 public:
  explicit SFrm_PrintCheck(forms::Services& ui);

  forms::Label Label1;
  forms::ListBox Lst_Item;
  forms::CommandButton OKButton;
  forms::CommandButton CancelButton;

  // Fills the list from PrnCheckBuff (marking every entry the first time).
  bool Fnc_DataSet();
  // Stores the list's marks into PrnCheckBuff.
  bool Fnc_SetPrnCheckBuff();

 private:
  void Form_Load();
  void OKButton_Click();
  void Check();
};
