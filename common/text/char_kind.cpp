/*
 * Judges one typed character code against a field's character kind, and hangs that judgement on a
 * text box as its filter.
 */
#include "common/text/char_kind.hpp"

#include "platform/forms/controls.hpp"
#include "platform/forms/keys.hpp"
#include "platform/forms/types.hpp"

bool Fnc_InputCodeCheck(int16_t IntPara_StringKind, int16_t IntPara_KeyAscii) {
  const int16_t c = IntPara_KeyAscii;
  // Tested before the kind, or a digits field would swallow Enter (13) and Backspace (8).
  if (c == forms::vbKeyReturn || c == forms::vbKeyBack || c == forms::vbKeyTab || c == forms::vbKeyEscape) {
    return true;
  }
  const bool digit = c >= '0' && c <= '9';
  switch (IntPara_StringKind) {
    case char_kind::kSingleByte: return forms::KeyAsciiByteLength(c) == 1;
    case char_kind::kDoubleByte: return forms::KeyAsciiByteLength(c) == 2;
    case char_kind::kDigits: return digit;
    case char_kind::kNumber: return digit || c == '.' || c == '-';
    case char_kind::kDate: {
      if (digit || c == '/' || c == '-') return true;
      // 'r' (114) becomes 114 - 97 + 65 = 82, which is 'R'.
      const int16_t upper = c >= 'a' && c <= 'z' ? static_cast<int16_t>(c - 'a' + 'A') : c;
      return upper == 'M' || upper == 'T' || upper == 'S' || upper == 'H' || upper == 'R';
    }
    default: return true;
  }
}

void char_kind::Apply(forms::TextBox& box, int16_t kind) {
  // Also removes a filter that an earlier call gave the box.
  if (kind < kSingleByte || kind > kDate) {
    box.SetCharFilter(nullptr);
    return;
  }
  box.SetCharFilter([kind](int16_t keyAscii) { return Fnc_InputCodeCheck(kind, keyAscii); });
}
