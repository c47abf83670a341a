// The paper prompt of the batch print run: which slip type is about to
// print, how many slips were found and which printer to load with which
// paper; OK prints the pass, キャンセル (or the window's close box) skips it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

namespace dakrit {

// The answer of the last prompt: 1 OK, 2 キャンセル. Set to 2 before every
// prompt, so closing the window without a button counts as キャンセル.
extern int16_t PrintMessageResult;

class SFrm_PrintMessage : public forms::Form {
 public:
  explicit SFrm_PrintMessage(forms::Services& ui);

  forms::Label Lbl_Type;
  forms::Label Lbl_Title;
  forms::Label Lbl_Dscription;
  forms::CommandButton Cmd_OK;
  forms::CommandButton Cmd_Cancel;
};

// Shows the prompt modally with `typeName` in red before the fixed heading
// and `text` below it; returns PrintMessageResult.
int16_t Fnc_ShowPrintMessage(forms::Services& ui, const std::string& typeName, const std::string& text);

}  // namespace dakrit
