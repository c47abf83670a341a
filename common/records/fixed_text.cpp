#include "common/records/fixed_text.hpp"

#include <algorithm>

#include "platform/codepage/codepage.hpp"

namespace {

std::string_view CutNullTrimView(std::string_view text, int16_t mode) {
  if (mode < 0 || mode > 3) return std::string_view();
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
  return text;
}

}  // namespace

std::string Fnc_CutNullTrim(std::string_view text, int16_t mode) { return std::string(CutNullTrimView(text, mode)); }

std::string DecodeCp932Lenient(std::string_view cp932) {
  std::string out;
  cp932::ToUtf8Lenient(cp932, out);
  return out;
}

namespace fixed_text_detail {

std::string_view ReadView(const char* bytes, std::size_t width, int16_t mode, std::string& scratch) {
  // In one pass: the bytes up to the first NUL, and whether any is not ASCII.
  std::size_t end = 0;
  unsigned char any = 0;
  for (; end < width && bytes[end] != '\0'; ++end) any |= static_cast<unsigned char>(bytes[end]);
  const std::string_view raw(bytes, end);
  // Bytes below 0x80 are the same characters in CP932 and UTF-8.
  if (any < 0x80) return CutNullTrimView(raw, mode);
  cp932::ToUtf8Lenient(raw, scratch);
  return CutNullTrimView(scratch, mode);
}

std::string Read(const char* bytes, std::size_t width, int16_t mode) {
  std::string scratch;
  return std::string(ReadView(bytes, width, mode, scratch));
}

bool Write(char* bytes, std::size_t width, std::string_view utf8) {
  // ASCII is the same bytes in UTF-8 and CP932.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    WriteBytes(bytes, width, utf8);
    return true;
  }
  std::string encoded;
  if (!cp932::FromUtf8(utf8, encoded)) return false;
  WriteBytes(bytes, width, encoded);
  return true;
}

void WriteBytes(char* bytes, std::size_t width, std::string_view cp932) {
  // A text without two-byte characters may be cut anywhere.
  const bool singleBytes = std::none_of(cp932.begin(), cp932.end(),
                                        [](char c) { return cp932::IsLeadByte(static_cast<unsigned char>(c)); });
  const std::size_t kept = singleBytes ? std::min(width, cp932.size()) : cp932::CutLeftLength(cp932, width);
  std::copy_n(cp932.begin(), kept, bytes);
  std::fill(bytes + kept, bytes + width, ' ');
}

}  // namespace fixed_text_detail
