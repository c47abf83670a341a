// "自社伝票№割り振りの設定": how own slip numbers are allocated (kind 0-3) and
// the number they start from. The answer goes into SelDenpyouNoKind and
// SelDenpyouNoStart (start - 1); the dialog writes no file. 登録 answers its
// function key too. Closing it by the window's close box leaves both as they
// were.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/forms/forms.hpp"

namespace morvane {

class SFrm_Sub11 : public forms::Form {
 public:
  explicit SFrm_Sub11(forms::Services& ui);

  forms::Label Label1;
  forms::ControlArray<forms::OptionButton> Option1;
  forms::Label Label2;
  forms::TextBox Text1;
  forms::Label Label3;
  forms::CommandButton Command2;

  bool Fnc_SetFKeyDisp();

  // The value of a start-number text: true with the number for an optional
  // sign followed by digits (blanks around it allowed), false otherwise.
  static bool ParseNumber(std::string_view text, int64_t& value);

 private:
  void Form_Load();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Option1_Click();
  void Command2_Click();
  // The selected option; 0 when none is.
  int16_t SelectedKind() const;
};

}  // namespace morvane
