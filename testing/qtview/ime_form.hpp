// A form for tests of the input method on the Qt view: a one-line box, a
// multi-line box and two more one-line boxes, each in the input-method mode
// a test gives it; the form sees every key first and keeps the codes of the
// keys it saw.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/forms/forms.hpp"

namespace qtview::test {

class ImeForm : public forms::Form {
 public:
  explicit ImeForm(forms::Services& ui) : Form(ui, "SFrm_Ime") {
    SetCaption("日本語入力");
    SetClientSize(5000, 3000);
    SetKeyPreview(true);
    Add(Line, "Line").Move(120, 120, 3000, 315);
    Add(Lines, "Lines").Move(120, 600, 3000, 900);
    Lines.SetMultiLine(true);
    Add(Next, "Next").Move(120, 1700, 3000, 315);
    Add(Last, "Last").Move(120, 2200, 3000, 315);
    OnKeyDown = [this](int16_t& code, int16_t) { keys.push_back(code); };
  }
  forms::TextBox Line;
  forms::TextBox Lines;
  forms::TextBox Next;
  forms::TextBox Last;
  std::vector<int16_t> keys;  // the codes of the form's KeyDown
};

}  // namespace qtview::test
