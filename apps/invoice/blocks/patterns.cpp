/*
 * Turns dates, numbers and amounts into the texts of the invoice by replacing placeholders in a
 * layout pattern. Dates are matched byte by byte, while numbers are first split into UTF-8
 * characters so that multi-byte text around an "@" stays whole. Nothing is kept between calls.
 */
#include "apps/invoice/blocks/patterns.hpp"

#include <vector>

namespace seplin {

namespace invoice {

namespace {

// Near the end of the text the compared piece is shorter than the token and so does not match. The
// position must not lie past the end.
bool StartsWith(const std::string& text, std::size_t at, const char* token) {
  return text.compare(at, std::char_traits<char>::length(token), token) == 0;
}

// The UTF-8 characters of a text, each as its bytes.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the length; a stray continuation byte counts as one character.
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    chars.push_back(text.substr(i, n));
    i += n;
  }
  return chars;
}

}  // namespace

std::string FormatDatePattern(const std::string& date, const std::string& pattern) {
  // Checks length and slashes, not that the rest are digits.
  if (date.size() != 10 || date[4] != '/' || date[7] != '/') return {};
  const std::string year = date.substr(0, 4), month = date.substr(5, 2), day = date.substr(8, 2);
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (StartsWith(pattern, i, "YYYY") || StartsWith(pattern, i, "yyyy")) {
      out += year;
      i += 4;
    } else if (StartsWith(pattern, i, "MM") || StartsWith(pattern, i, "mm")) {
      out += month;
      i += 2;
    } else if (StartsWith(pattern, i, "DD") || StartsWith(pattern, i, "dd")) {
      out += day;
      i += 2;
    } else {
      out += pattern[i++];  // bytes of other characters are copied as they come
    }
  }
  return out;
}

std::string FormatNumberPattern(const std::string& number, const std::string& pattern) {
  if (pattern.empty()) return number;
  std::vector<std::string> out = Characters(pattern);
  const std::vector<std::string> digits = Characters(number);
  std::size_t next = digits.size();  // characters of the number not yet placed, from the right
  // Stays at the end when the pattern has no "@"; the number is then left out.
  std::size_t first = out.size();
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i] != "@") continue;
    first = i;
    out[i] = next > 0 ? digits[--next] : std::string(" ");
  }
  std::string text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i == first) {
      // "1234" in "@@" places 4 and 3, then puts "12" in front.
      for (std::size_t k = 0; k < next; ++k) text += digits[k];  // what did not fit
    }
    text += out[i];
  }
  return text;
}

std::string FormatAmount(const numfmt::Number& amount, uint8_t commaFlag) {
  const bool comma = commaFlag == 1;
  std::string text;
  (void)Fnc_FormatNumber(amount, comma ? 11 : 9, 0, comma ? 1 : 0, 10, "", 0, text);
  return text;
}

}  // namespace invoice

}  // namespace seplin
