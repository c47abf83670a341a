// What the settings forms of Seplin share: the byte cut of their boxes, the
// focus colours, the shortest text of a stored number, and their keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

namespace invoice {

// Cuts the box's text to `bytes` CP932 bytes and writes it back; `guard`
// keeps the Change raised by the write-back from cutting again. A caret
// that was not at the start goes to the end of the text.
void CutBoxToBytes(forms::TextBox& box, int32_t bytes, bool& guard);

// The focus background while the control has the focus, the window's
// otherwise.
void ShowFocus(forms::Control& control, bool focused);

// A stored float as its shortest text with up to seven significant digits
// (240, 10.5, 21.425, 0).
std::string FloatText(float value);

// What a settings form's key does: the key of function 4 registers, that of
// function 9 goes back; the keys of functions 0-2 and 5-7, and every other
// key, nothing.
enum class SettingsKey { None, Register, Back };
SettingsKey SettingsKeyOf(int16_t keyCode);

}  // namespace invoice
