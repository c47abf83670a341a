// UTF-8 text as code points: the one decoder and encoder of the suite. Texts
// inside the programs are UTF-8; everything that needs their characters one
// by one (character counts, comparisons by UTF-16 code unit, the date
// recogniser) goes through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// The number of bytes of the sequence that `lead` starts: 1 for ASCII, 2 to 4
// for a lead byte, and 1 for a byte that starts no sequence (a stray
// continuation byte or 0xF8-0xFF), so that a walk over any bytes moves on.
constexpr std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The code point that starts at byte `pos` and the number of bytes it takes.
// False for a malformed sequence (a byte that starts none, a missing or wrong
// continuation byte, an overlong form, a surrogate, a value above U+10FFFF);
// `length` is then 1, the byte to skip. `pos` must lie inside `s`.
bool DecodeAt(std::string_view s, std::size_t pos, char32_t& codePoint, std::size_t& length);

// The code points of a whole text; false, with `out` cleared, when the text is
// not well-formed UTF-8.
bool Decode(std::string_view s, std::u32string& out);

// The UTF-8 form of code points (a surrogate or a value above U+10FFFF
// becomes U+FFFD).
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view s);

}  // namespace utf8
