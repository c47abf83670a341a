/*
 * Converts between UTF-8 bytes and code points, one sequence at a time. Decode walks a text by the
 * lengths DecodeAt reports and gives up at the first malformed sequence, while Append, which
 * Encode calls for each code point, has no failure result and substitutes U+FFFD.
 */
#include "platform/codepage/utf8.hpp"

namespace utf8 {

bool DecodeAt(std::string_view s, std::size_t pos, char32_t& codePoint, std::size_t& length) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  length = 1;
  if (lead < 0x80) {
    codePoint = lead;
    return true;
  }
  const std::size_t n = SequenceLength(lead);
  if (n == 1 || pos + n > s.size()) return false;
  // The mask keeps the payload bits of the lead byte: for n = 3 it is 0x0F, so 0xE3 gives 3, and
  // the bytes 0x81 0x82 then bring cp to 0x3042.
  char32_t cp = lead & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[pos + k]);
    if ((c & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Indexed by n, the smallest value that needs n bytes: 0xC0 0xAF decodes to 0x2F, below 0x80,
  // and is refused as overlong.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  codePoint = cp;
  length = n;
  return true;
}

bool Decode(std::string_view s, std::u32string& out) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp = 0;
    std::size_t length = 1;
    if (!DecodeAt(s, pos, cp, length)) {
      out.clear();
      return false;
    }
    out += cp;
    pos += length;
  }
  return true;
}

void Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) Append(out, cp);
  return out;
}

}  // namespace utf8
