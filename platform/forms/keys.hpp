// Characters as KeyPress sees them: the CP932 code of the character, one byte
// for a half-width character, the two bytes (lead byte high) of a full-width
// one, held in a 16-bit value as the platform passed it (so a full-width code is
// negative).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// The KeyPress code of one UTF-8 character; false when the character has no
// CP932 form.
bool CharToKeyAscii(std::string_view utf8Char, int16_t& keyAscii);
// The UTF-8 character of a KeyPress code (Chr); "" for 0 or a code that is no
// CP932 character. Control codes (1 to 31) give the control character.
std::string KeyAsciiToChar(int16_t keyAscii);
// CP932 bytes of a KeyPress code: 2 for a full-width code, else 1.
inline int KeyAsciiByteLength(int16_t keyAscii) {
  return (static_cast<uint16_t>(keyAscii) & 0xFF00u) != 0 ? 2 : 1;
}

// The character a key stroke types on its own, for keys that have one without
// an input method: Enter 13, Backspace 8, Esc 27, Space 32, the letters (upper
// case with Shift), digits and the numeric pad; Ctrl with a letter gives the
// control code (Ctrl+V 22). 0 for keys that type nothing (arrows, F keys, Tab).
int16_t CharOfKey(int16_t keyCode, int16_t shift);

// The key that types an ASCII character (the inverse of CharOfKey), with the
// Shift state it needs; false for characters outside printable ASCII.
bool KeyOfChar(char c, int16_t& keyCode, int16_t& shift);

// UTF-8 text measured and cut in characters (code points), the unit of SelStart
// and SelLength.
int CharCount(std::string_view utf8);
// Byte offset of character `index` (clamped to the end).
std::size_t CharOffset(std::string_view utf8, int index);
// Characters [start, start + count) of a text.
std::string CharMid(std::string_view utf8, int start, int count);
// The next character starting at byte `pos` (one code point, whole).
std::string_view NextChar(std::string_view utf8, std::size_t pos);

// The access key of a caption: the character after a single "&" ("&&" is a
// plain "&"), upper-cased for ASCII letters; 0 when there is none.
char AccessKeyOf(std::string_view caption);
// A caption without its "&" markers ("&&" becomes "&").
std::string StripAccessKeys(std::string_view caption);

}  // namespace forms
