// Text measured and cut in CP932 bytes (the width of every stored text field),
// the token splitter, the names of function keys, and the trimming of typed
// texts and folder names.
//
// Texts are UTF-8. A text with no CP932 form has no byte length: the byte
// helpers then return false and leave their result unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// length = the number of bytes of the CP932 form of the text (a half-width
// character 1, a full-width character 2).
bool Fnc_GetAnsiLen(std::string_view text, int32_t& length);

// result = the first `count` bytes of the CP932 form, as text. A two-byte
// character that the cut would split is left out ("あいう" cut to 3 bytes gives
// "あ"). A count at or above the length gives the whole text, 0 an empty
// text, a negative count false.
bool Fnc_CutAnsiLeft(std::string_view text, int32_t count, std::string& result);
// result = the last `count` bytes, likewise; a split character at the start
// is left out.
bool Fnc_CutAnsiRight(std::string_view text, int32_t count, std::string& result);

// The text without the characters that have no CP932 form (emoji and the
// like, which no field can store); the others keep their order.
std::string StorableText(std::string_view text);

// token = the n-th (from 1) piece of the text split at every occurrence of the
// delimiter (exact match; a delimiter of several characters is skipped as a
// unit; adjacent delimiters give empty pieces). An empty delimiter, an empty
// text, n below 1 or n beyond the number of pieces give an empty token.
bool Fnc_GetToken(std::string_view text, std::string_view delimiter, int32_t n, std::string& token);

// "F1" to "F16" for the key codes 112 to 127, "ESC" for 27, an empty text for
// any other code; the label receives the same text.
std::string Fnc_GetFKeyLabel(int16_t keyCode, std::string& label);

namespace text {

// `s` without the half-width spaces at its start and end; tabs and full-width
// spaces stay. For UTF-8 text and for decoded code points alike.
template <class Char>
constexpr std::basic_string_view<Char> Trim(std::basic_string_view<Char> s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == Char(' ')) ++b;
  while (e > b && s[e - 1] == Char(' ')) --e;
  return s.substr(b, e - b);
}
constexpr std::string_view Trim(std::string_view s) { return Trim<char>(s); }

// A folder name with one "/" at its end (one is added when it has none, also
// to an empty name).
std::string WithSlash(std::string_view folder);

}  // namespace text
