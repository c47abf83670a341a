#include "common/records/fixed_text.hpp"

#include <algorithm>

#include "platform/codepage/codepage.hpp"

std::string Fnc_CutNullTrim(std::string_view text, int16_t mode) {
  if (mode < 0 || mode > 3) return std::string();
  std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (mode == 1 || mode == 2) {
    std::size_t first = text.find_first_not_of(' ');
    text = first == std::string_view::npos ? std::string_view() : text.substr(first);
  }
  if (mode == 1 || mode == 3) {
    std::size_t last = text.find_last_not_of(' ');
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  }
  return std::string(text);
}

namespace {

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

}  // namespace

std::string DecodeCp932Lenient(std::string_view cp932) {
  std::string out;
  std::size_t at = 0;
  while (at < cp932.size()) {
    std::string_view rest = cp932.substr(at);
    std::string part;
    cp932::ConvertError error;
    if (cp932::ToUtf8(rest, part, &error)) {
      out += part;
      break;
    }
    // The characters before the offending one are valid; keep them.
    if (error.position > 0 && cp932::ToUtf8(rest.substr(0, error.position), part)) out += part;
    std::size_t bad = at + error.position;
    std::size_t skip = 1;
    if (bad + 1 < cp932.size() && cp932::IsLeadByte(static_cast<unsigned char>(cp932[bad])) &&
        IsTrailByte(static_cast<unsigned char>(cp932[bad + 1]))) {
      skip = 2;  // a well-formed pair without a mapping is one character
    }
    at = bad + skip;
  }
  return out;
}

namespace fixed_text_detail {

std::string Read(const char* bytes, std::size_t width, int16_t mode) {
  std::string_view raw(bytes, width);
  std::size_t nul = raw.find('\0');
  if (nul != std::string_view::npos) raw = raw.substr(0, nul);
  // Bytes below 0x80 are the same characters in CP932 and UTF-8.
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return Fnc_CutNullTrim(raw, mode);
  }
  return Fnc_CutNullTrim(DecodeCp932Lenient(raw), mode);
}

bool Write(char* bytes, std::size_t width, std::string_view utf8) {
  std::string encoded;
  if (!cp932::FromUtf8(utf8, encoded)) return false;
  WriteBytes(bytes, width, encoded);
  return true;
}

void WriteBytes(char* bytes, std::size_t width, std::string_view cp932) {
  std::string cut = cp932::CutLeftBytes(cp932, width);
  std::copy(cut.begin(), cut.end(), bytes);
  std::fill(bytes + cut.size(), bytes + width, ' ');
}

}  // namespace fixed_text_detail
