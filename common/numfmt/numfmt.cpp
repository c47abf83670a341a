/*
 * Turns numbers into right-aligned text by working on decimal digits instead of on floating
 * values. The Number constructors bring integers, scaled amounts, doubles and texts to one form,
 * digits before and after the point plus a sign, and Normalise settles that form. Fnc_FormatNumber
 * rejects bad input, has FormatDigits round, fill and group the digits, then checks the width and
 * pads. An unreadable value is not thrown but stays invalid and makes the formatting return false.
 */
#include "common/numfmt/numfmt.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/codepage/codepage.hpp"

namespace numfmt {
namespace {

// Digits past this count are cut off, not rounded.
constexpr std::size_t kMaxFractionDigits = 50;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void Number::FromInteger(bool negative, unsigned long long magnitude, int scale) {
  std::string digits = std::to_string(magnitude);
  // Zeros are added until one digit stands before the point: 5 at scale 4 becomes "00005", split
  // into "0" and "0005".
  if (static_cast<int>(digits.size()) <= scale) {
    digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
  }
  const std::size_t point = digits.size() - static_cast<std::size_t>(scale);
  integer_ = digits.substr(0, point);
  fraction_ = digits.substr(point);
  negative_ = negative;
  valid_ = true;
  Normalise();
}

void Number::Normalise() {
  const std::size_t nonZero = integer_.find_first_not_of('0');
  integer_ = nonZero == std::string::npos ? "0" : integer_.substr(nonZero);
  // Cut before the trailing zeros are trimmed, since the cut can leave new zeros at the end.
  if (fraction_.size() > kMaxFractionDigits) fraction_.resize(kMaxFractionDigits);
  const std::size_t last = fraction_.find_last_not_of('0');
  fraction_.resize(last == std::string::npos ? 0 : last + 1);
  // Zero carries no sign, so -0.0 and "-0.00" format like 0. The test relies on both parts being
  // trimmed already.
  if (integer_ == "0" && fraction_.empty()) negative_ = false;
}

Number::Number(double value) {
  if (!std::isfinite(value)) return;
  // d.dddddddddddddde±x: fifteen significant digits, correctly rounded.
  char buf[64];
  // The sign is taken separately from signbit, so the mantissa holds digits and a point only.
  // Precision 14 plus the leading digit makes the fifteen.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                               std::chars_format::scientific, 14);
  if (r.ec != std::errc()) return;
  const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = text.find('e');
  if (e == std::string_view::npos) return;
  std::string mantissa;
  for (char c : text.substr(0, e)) {
    if (IsDigit(c)) mantissa += c;
  }
  const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  // The point stands after digit (exponent + 1) of the mantissa.
  const int point = exponent + 1;
  // 0.05 gives exponent -2 and point -1, so one zero goes before the mantissa and the fraction is
  // "05" after trimming. 1234.5 gives point 4 and splits into "1234" and "5".
  if (point <= 0) {
    integer_ = "0";
    fraction_ = std::string(static_cast<std::size_t>(-point), '0') + mantissa;
  } else if (static_cast<std::size_t>(point) >= mantissa.size()) {
    integer_ = mantissa + std::string(static_cast<std::size_t>(point) - mantissa.size(), '0');
    fraction_.clear();
  } else {
    integer_ = mantissa.substr(0, static_cast<std::size_t>(point));
    fraction_ = mantissa.substr(static_cast<std::size_t>(point));
  }
  negative_ = std::signbit(value);
  valid_ = true;
  Normalise();
}

Number::Number(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  text = text.substr(b, e - b);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::string integer, fraction;
  bool point = false;
  for (char c : text) {
    // A second point falls through to the digit test and makes the text invalid, as does a space
    // after the sign.
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      (point ? fraction : integer) += c;
    } else {
      return;
    }
  }
  // Refuses an empty text, a lone sign and a lone point, while ".5" and "5." pass. The members are
  // written only after this, so a refused text leaves the number invalid.
  if (integer.empty() && fraction.empty()) return;
  integer_ = integer.empty() ? "0" : integer;
  fraction_ = fraction;
  negative_ = negative;
  valid_ = true;
  Normalise();
}

Number Number::Grouped(std::string_view text) { return Number(std::string_view(WithoutCommas(text))); }

std::string WithoutCommas(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    if (c != ',') plain += c;
  }
  return plain;
}

Number Number::Scaled(int64_t value, int scale) {
  Number n;
  if (scale < 0 || scale > 18) return n;
  const bool negative = value < 0;
  // Negating in unsigned arithmetic also handles the lowest int64_t, whose magnitude does not fit
  // the signed type.
  const unsigned long long magnitude =
      negative ? 0 - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  n.FromInteger(negative, magnitude, scale);
  return n;
}

}  // namespace numfmt

namespace {

// Stands in for a fill character that is not ASCII (a half-width katakana)
// while the text is built, so it is never taken for a digit or a space.
constexpr char kWideFill = '\x01';

// Needs a valid value and decimals of 0 or more, which Fnc_FormatNumber checks first; a negative
// count would turn into a huge keep.
std::string FormatDigits(const numfmt::Number& value, int16_t decimals, int16_t comma,
                         int16_t roundMode, char fill, int16_t showPoint) {
  const std::string& f = value.FractionDigits();
  const std::size_t keep = static_cast<std::size_t>(decimals);

  bool roundUp = false;
  if (f.size() > keep) {
    if (roundMode == 1) {
      roundUp = true;  // the fraction never ends in 0: a dropped digit is non-zero
    } else if (roundMode >= 2 && roundMode <= 9) {
      // Only the first dropped digit counts: at one decimal and mode 5, 1.2499 drops a 4 and stays
      // 1.2.
      roundUp = f[keep] - '0' >= roundMode;
    }
  }

  std::string text = value.Negative() ? "-" : "";
  text += value.IntegerDigits();
  // Written even for zero decimals, because it keeps the zero fill below from reaching the integer
  // digits: in "10." the walk stops at once. It is removed near the end.
  text += '.';
  text += f.substr(0, std::min(keep, f.size()));

  if (roundUp) {
    bool carry = true;
    // Adds one to the last kept digit and carries leftwards. 9.96 at one decimal and mode 5 starts
    // as "9.9", turns into "0.0" and gets its leading 1 after the loop, giving "10.0"; with a
    // minus sign the 1 goes in behind the sign.
    for (std::size_t i = text.size(); i-- > 0 && carry;) {
      char& c = text[i];
      if (c == '.') continue;
      if (c == '-') {
        text.insert(i + 1, 1, '1');
        carry = false;
      } else if (c == '9') {
        c = '0';
      } else {
        ++c;
        carry = false;
      }
    }
    if (carry) text.insert(0, 1, '1');
  } else if (f.size() < keep) {
    text.append(keep - f.size(), fill);
  }

  // Zeros at the end of the fraction show as the fill; the point stops the walk.
  for (std::size_t i = text.size(); i-- > 0 && text[i] == '0';) text[i] = fill;

  const std::size_t point = text.find('.');
  std::string integer = text.substr(0, point);
  std::string rest = text.substr(point);  // the point and the fraction

  if (comma != 0) {
    std::string grouped;
    std::size_t count = 0;
    for (std::size_t i = integer.size(); i-- > 0;) {
      // A comma is set after three digits whenever something is left, even if that is only the
      // sign. "-123456" has reached ",123,456" here, and the sign takes the place of the first
      // comma.
      if (integer[i] == '-' && !grouped.empty() && grouped.front() == ',') {
        grouped.front() = '-';
        continue;
      }
      grouped.insert(0, 1, integer[i]);
      if (++count % 3 == 0 && i != 0) grouped.insert(0, 1, ',');
    }
    integer = grouped;
  }

  // Blanking the point instead of removing it keeps the columns aligned: "10. " becomes "10" and
  // two spaces. A visible fill keeps the point.
  if (showPoint == 0 && rest.find_first_not_of(' ', 1) == std::string::npos) rest[0] = ' ';
  // With zero decimals the rest is a single character, point or space, so showPoint makes no
  // difference.
  if (decimals == 0) rest.pop_back();
  return integer + rest;
}

}  // namespace

bool Fnc_FormatNumber(const numfmt::Number& value, int16_t width, int16_t decimals, int16_t comma,
                      int16_t roundMode, const std::string& fill, int16_t showPoint,
                      std::string& result) {
  // Cleared first, so that the early returns leave an empty result.
  result.clear();
  try {
    if (!value.Valid() || decimals < 0) return false;
    std::size_t fillBytes = 0;
    // Measured in CP932, where a half-width katakana is one byte though it may take several in the
    // string itself. An empty or wider fill falls back to a space.
    const bool singleByte = cp932::ByteLength(fill, fillBytes) && fillBytes == 1;
    char fillChar = ' ';
    if (singleByte) fillChar = static_cast<unsigned char>(fill[0]) < 0x80 ? fill[0] : kWideFill;

    std::string text = FormatDigits(value, decimals, comma, roundMode, fillChar, showPoint);
    // Every character of the text is one byte here, the wide fill included.
    if (width < 0 || text.size() > static_cast<std::size_t>(width)) return false;
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    // Swapped in only after the width check and padding, which count one byte per character; the
    // finished string may hold more bytes than width.
    if (fillChar == kWideFill) {
      std::string out;
      for (char c : text) {
        if (c == kWideFill) {
          out += fill;
        } else {
          out += c;
        }
      }
      text = std::move(out);
    }
    result = std::move(text);
    return true;
  } catch (...) {
    result.clear();
    return false;
  }
}
