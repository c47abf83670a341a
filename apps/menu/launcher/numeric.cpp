/*
 * Turns number text into exact decimal digits with a power of ten, and that form into integers or
 * floating-point values. ParseNumber does all the reading of text and puts the result into one
 * normal form, on which the conversions rely: no zeros at either end of the digits, and no digits
 * at all for zero. Integers are rounded on the decimal digits themselves, so no binary fraction
 * can disturb a tie. The functions report failure by returning false and write their output only
 * on success, so a caller's old value survives a failed call.
 */
#include "apps/menu/launcher/numeric.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace menu {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exponents beyond this make every conversion overflow (or give zero).
constexpr int64_t kExponentLimit = 100000;

}  // namespace

// The result is built in a local and moved out at the very end. "-2.50" collects the digits "250"
// with two fraction digits, which gives exponent -2; dropping the trailing zero leaves "25" and
// exponent -1.
bool ParseNumber(std::string_view text, Number& number) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  const std::string_view t = text.substr(b, e - b);
  std::size_t i = 0;
  Number n;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    n.negative = t[i] == '-';
    ++i;
  }
  std::string digits;
  int64_t fractionDigits = 0;
  bool point = false;
  bool anyDigit = false;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (IsDigit(c)) {
      anyDigit = true;
      digits += c;
      if (point) ++fractionDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!anyDigit) return false;
  int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      negativeExponent = t[i] == '-';
      ++i;
    }
    // An "e" must be followed by at least one digit, so "1e" and "1e+" are not numbers.
    if (i >= t.size() || !IsDigit(t[i])) return false;
    for (; i < t.size() && IsDigit(t[i]); ++i) {
      // Further digits are still consumed once the limit is reached, but no longer added. The
      // exponent thus stays at 999999 or less and cannot overflow however long the text is.
      if (exponent < kExponentLimit) exponent = exponent * 10 + (t[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  // Anything left over, such as the second point of "1.2.3", makes the whole text invalid.
  if (i != t.size()) return false;

  // Normalise: no leading zeros, trailing zeros moved into the exponent.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  exponent -= fractionDigits;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  // Every spelling of zero ends up the same: "-0.00" becomes no digits, exponent 0 and no sign.
  if (digits.empty()) {
    exponent = 0;
    n.negative = false;
  }
  n.digits = std::move(digits);
  n.exponent = exponent;
  number = std::move(n);
  return true;
}

// Works on the digits as text. 2.5 at scale 0 is "25" with e = -1: the whole part is 2, the first
// dropped digit is 5 with nothing after it, and 2 is even, so the result is 2. 3.5 goes the same
// way to 4.
bool NumberToScaled(const Number& number, int scale, int64_t min, int64_t max, int64_t& out) {
  if (number.digits.empty()) {
    if (min > 0 || max < 0) return false;
    out = 0;
    return true;
  }
  const int64_t e = number.exponent + scale;
  const auto n = static_cast<int64_t>(number.digits.size());
  // Integer part: the first n + e digits (and e zeros when e > 0).
  if (n + e > 19) return false;  // at least 10^19: beyond any 64-bit range
  // Up to 19 digits get this far, and 9999999999999999999 does not fit in 64 bits. The wider type
  // holds the true value until the range check.
  __int128 whole = 0;
  const int64_t wholeDigits = n + e;  // may be <= 0
  for (int64_t k = 0; k < wholeDigits; ++k) {
    const char c = k < n ? number.digits[static_cast<std::size_t>(k)] : '0';
    whole = whole * 10 + (c - '0');
  }
  if (e < 0) {
    // The dropped digits: the first decides, the rest break a tie.
    const int64_t firstDropped = wholeDigits;  // index into digits, may be < 0
    const char first = firstDropped >= 0 ? number.digits[static_cast<std::size_t>(firstDropped)] : '0';
    bool restNonZero = false;
    // A negative index means that zeros stand between the point and the first digit: 0.05 is "5"
    // with e = -2, so the first dropped digit is 0 and the value rounds to 0.
    if (firstDropped < 0) {
      restNonZero = true;  // a leading dropped zero, then the non-zero digits
    } else {
      for (int64_t k = firstDropped + 1; k < n; ++k) {
        if (number.digits[static_cast<std::size_t>(k)] != '0') restNonZero = true;
      }
    }
    const bool up = first > '5' || (first == '5' && (restNonZero || (whole % 2) == 1));
    if (up) ++whole;
  }
  if (number.negative) whole = -whole;
  // The range is tested after rounding: 32767.5 rounds to 32768 and fails for 16 bits, while
  // -32768.5 rounds to -32768 and fits.
  if (whole < min || whole > max) return false;
  out = static_cast<int64_t>(whole);
  return true;
}

bool NumberToDouble(const Number& number, double& out) {
  if (number.digits.empty()) {
    out = 0.0;
    return true;
  }
  // The value is below 10^magnitude and at least a tenth of it. Doubles end near 1.8e308 and
  // 4.9e-324, so beyond 400 either way the answer is known without converting.
  const int64_t magnitude = number.exponent + static_cast<int64_t>(number.digits.size());
  if (magnitude > 400) return false;
  if (magnitude < -400) {
    out = 0.0;
    return true;
  }
  const std::string text = (number.negative ? "-" : "") + number.digits + "e" + std::to_string(number.exponent);
  errno = 0;
  const double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) return false;
  out = v;
  return true;
}

bool NumberToSingle(const Number& number, float& out) {
  double v = 0;
  if (!NumberToDouble(number, v)) return false;
  const double largest = static_cast<double>(std::numeric_limits<float>::max());
  if (std::fabs(v) > largest) {
    // Values below the midpoint to the next power round down to the largest single.
    if (std::fabs(v) >= largest + std::ldexp(1.0, 103)) return false;
    v = v < 0 ? -largest : largest;
  }
  out = static_cast<float>(v);
  return true;
}

bool TextToInt16(std::string_view text, int16_t& out) {
  Number n;
  int64_t v = 0;
  if (!ParseNumber(text, n) || !NumberToInteger(n, INT16_MIN, INT16_MAX, v)) return false;
  out = static_cast<int16_t>(v);
  return true;
}

bool TextToInt32(std::string_view text, int32_t& out) {
  Number n;
  int64_t v = 0;
  if (!ParseNumber(text, n) || !NumberToInteger(n, INT32_MIN, INT32_MAX, v)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace menu
