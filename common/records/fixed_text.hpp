// Fixed-width text fields of the data files.
//
// A field holds raw CP932 bytes. Writers store a text left-aligned and padded
// with spaces to the width; a field that was never written holds NUL bytes.
// Conversion to and from UTF-8 happens only here, at the field boundary: a
// record read and written back keeps the bytes of every field nobody set
// (CP932 is not byte-stable for the NEC-selected IBM characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The text up to its first NUL character, then trimmed of ASCII spaces by
// mode: 0 untrimmed, 1 both sides, 2 leading, 3 trailing; any other mode gives
// an empty text. Ideographic spaces (U+3000) are text, not padding: the
// writers pad with half-width spaces only.
std::string Fnc_CutNullTrim(std::string_view text, int16_t mode);

namespace fixed_text_detail {
// Bytes up to the first NUL, decoded leniently, then Fnc_CutNullTrim(mode).
std::string Read(const char* bytes, std::size_t width, int16_t mode);
// The same text without a string made where none is needed: a view of the
// field's own bytes when they are ASCII, else of `scratch`, which then holds
// the decoded bytes.
std::string_view ReadView(const char* bytes, std::size_t width, int16_t mode, std::string& scratch);
// Strict encoding, whole-character cut, space padding; false leaves the field.
bool Write(char* bytes, std::size_t width, std::string_view utf8);
// Raw CP932 bytes, whole-character cut, space padding.
void WriteBytes(char* bytes, std::size_t width, std::string_view cp932);
}  // namespace fixed_text_detail

// CP932 -> UTF-8 that never fails: a byte that does not start a valid CP932
// character (a lone lead byte, a lead byte followed by a non-trail byte, an
// unused single byte) is dropped, and so is a well-formed two-byte pair that
// has no Unicode mapping; everything else is decoded. Such bytes come only
// from writers that cut a field inside a two-byte character.
std::string DecodeCp932Lenient(std::string_view cp932);

#pragma pack(push, 1)
template <std::size_t N>
struct FixedText {
  static_assert(N > 0);
  static constexpr std::size_t kWidth = N;

  char bytes[N] = {};

  // The field as UTF-8: cut at the first NUL, decoded (invalid bytes dropped,
  // see DecodeCp932Lenient), trimmed by the Fnc_CutNullTrim mode.
  std::string Text(int16_t mode = 1) const { return fixed_text_detail::Read(bytes, N, mode); }

  // Stores the CP932 form of the text, cut to N bytes at a whole character
  // and padded with spaces. False, and the field unchanged, when the text has
  // no CP932 form (or is not valid UTF-8).
  bool Set(std::string_view utf8) { return fixed_text_detail::Write(bytes, N, utf8); }

  // Stores CP932 bytes as they are (no re-encoding), cut to N bytes at a whole
  // character and padded with spaces: for copying one field into another.
  void SetBytes(std::string_view cp932) { fixed_text_detail::WriteBytes(bytes, N, cp932); }

  // All N raw bytes.
  std::string_view Bytes() const { return std::string_view(bytes, N); }

  // No value: cut at its first NUL, nothing but spaces is left (what every
  // reader takes for an empty field), judged on the stored bytes.
  bool IsBlank() const {
    for (char c : Bytes()) {
      if (c == '\0') return true;
      if (c != ' ') return false;
    }
    return true;
  }

  // Back to the never-written state (all NUL).
  void Clear() { std::memset(bytes, 0, N); }
};
#pragma pack(pop)
