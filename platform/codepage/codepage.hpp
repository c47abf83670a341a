// CP932 (Windows Shift-JIS) text: strict conversion to and from UTF-8 through
// glibc iconv, byte lengths and cuts that never split a two-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp932 {

// Where a conversion failed: the byte offset in the input at which the
// offending character (or invalid byte) starts.
struct ConvertError {
  std::size_t position = 0;
};

// UTF-8 -> CP932. False (with the position of the first character that has no
// CP932 form, or of invalid UTF-8) on failure; `out` is then left unchanged.
bool FromUtf8(std::string_view utf8, std::string& out, ConvertError* error = nullptr);
// CP932 -> UTF-8. False on an invalid byte or a lone lead byte.
bool ToUtf8(std::string_view sjis, std::string& out, ConvertError* error = nullptr);

// Convenience forms for text known to be valid; an invalid input gives "".
std::string Encode(std::string_view utf8);
std::string Decode(std::string_view sjis);

// True when byte b starts a two-byte CP932 character.
constexpr bool IsLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
// True when byte b may end a two-byte CP932 character.
constexpr bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// CP932 -> UTF-8 that never fails: a byte that does not start a valid CP932
// character (a lone lead byte, a lead byte followed by a non-trail byte, an
// unused single byte) is dropped, and so is a well-formed two-byte pair that
// has no Unicode mapping; everything else is decoded as ToUtf8 decodes it.
// Character by character through tables that ask iconv once for each
// character (the pairs of a lead byte when that lead byte is first met).
void ToUtf8Lenient(std::string_view sjis, std::string& out);

// Length of the CP932 form of a UTF-8 text; false when it has none.
bool ByteLength(std::string_view utf8, std::size_t& length);

// The first `count` bytes of a CP932 byte string, dropping a two-byte
// character that the cut would split.
std::string CutLeftBytes(std::string_view sjis, std::size_t count);
// The length of CutLeftBytes(sjis, count).
std::size_t CutLeftLength(std::string_view sjis, std::size_t count);
// The last `count` bytes, dropping a two-byte character that the cut would split.
std::string CutRightBytes(std::string_view sjis, std::size_t count);

// UTF-8 text -> UTF-16 code units (for comparisons by code unit); a byte of
// malformed UTF-8 becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
// Binary comparison of two UTF-8 texts by UTF-16 code unit (-1, 0, 1); a
// proper prefix sorts first.
int CompareUtf16(std::string_view a, std::string_view b);

}  // namespace cp932
