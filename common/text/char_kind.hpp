// The character kinds of the per-field input settings (management-ledger
// records 7, 9 and 11 hold one kind per field) and the key filter that every
// editing form applies to a typed character.
#pragma once

#include <cstdint>

namespace forms {
class TextBox;
}

namespace char_kind {
inline constexpr int16_t kAny = 0;
inline constexpr int16_t kSingleByte = 1;  // characters of one CP932 byte
inline constexpr int16_t kDoubleByte = 2;  // characters of two CP932 bytes
inline constexpr int16_t kDigits = 3;      // 0-9
inline constexpr int16_t kNumber = 4;      // 0-9 . -
inline constexpr int16_t kDate = 5;        // 0-9 / - and the era marks M T S H R (either case)
}  // namespace char_kind

// Whether a typed character (its KeyPress code: CP932, two bytes for a
// full-width character) passes the character kind: Enter, Backspace, Tab and
// Esc always pass; a kind outside 1-5 lets everything pass. The date kind
// takes the era marks as well, in either case as the date recognition reads
// them, so that an era date ("R8/12/20", "r081220") keeps the era it names.
bool Fnc_InputCodeCheck(int16_t IntPara_StringKind, int16_t IntPara_KeyAscii);

namespace char_kind {
// Gives `box` the filter of character kind `kind` (Fnc_InputCodeCheck), which
// its KeyPress handler and every paste then apply; a kind outside 1-5 lets
// every character through.
void Apply(forms::TextBox& box, int16_t kind);
}  // namespace char_kind
