/*
 * Converts between a signed count of ten-thousandths, whole numbers and decimal text, in integer
 * arithmetic alone. Reading collects an unsigned magnitude and a separate sign, rounds and
 * range-checks the magnitude, and only then joins the two. The grouped and scaled readers wrap the
 * plain one, dropping commas before it or multiplying after it. Results are assigned once the last
 * check has passed, which is what keeps `out` unchanged on failure.
 */
#include "common/records/currency.hpp"

#include <limits>

#include "common/numfmt/numfmt.hpp"

namespace {

constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
constexpr uint64_t kMaxNegative = kMaxPositive + 1;  // magnitude of the lowest value

// The caller must have checked the magnitude against the limit for its sign. The lowest value gets
// its own branch because 2^63 has no positive int64_t to negate.
int64_t FromMagnitude(uint64_t magnitude, bool negative) {
  if (!negative) return static_cast<int64_t>(magnitude);
  if (magnitude == kMaxNegative) return std::numeric_limits<int64_t>::min();
  return -static_cast<int64_t>(magnitude);
}

// Negates in unsigned arithmetic, where the lowest int64_t gives 2^63 instead of overflowing.
uint64_t Magnitude(int64_t value) {
  return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool Currency::FromInteger(int64_t value, Currency& out) {
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / kScale;
  if (value > kLimit || value < -kLimit) return false;
  out.raw = value * kScale;
  return true;
}

int64_t Currency::ToInteger() const {
  const int64_t value = raw;
  int64_t whole = value / kScale;  // truncated toward zero
  int64_t rest = value % kScale;   // same sign as value
  int64_t half = rest < 0 ? -rest : rest;
  // An odd `whole` moves away from zero on an exact half: 35000 gives 3 and rest 5000, so 4, while
  // 25000 stays 2. The direction comes from `value` because `whole` is 0, without a sign, for
  // -0.6.
  if (half > kScale / 2 || (half == kScale / 2 && whole % 2 != 0)) whole += value < 0 ? -1 : 1;
  return whole;
}

std::string Currency::ToText() const {
  const int64_t value = raw;
  uint64_t magnitude = Magnitude(value);
  std::string text = std::to_string(magnitude / kScale);
  uint64_t fraction = magnitude % kScale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    // Restores the leading zeros lost in the conversion: a fraction of 10 becomes "0010", then
    // "001" once the trailing zero goes.
    digits.insert(0, 4 - digits.size(), '0');
    digits.erase(digits.find_last_not_of('0') + 1);
    text += '.';
    text += digits;
  }
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

bool ReadsAsNumber(std::string_view text, Currency& out) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);

  std::size_t i = 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  // Up to 14 digits alone (as number keys are): in range whatever they are.
  if (i < text.size() && text.size() - i <= 14) {
    uint64_t whole = 0;
    std::size_t j = i;
    for (; j < text.size() && IsDigit(text[j]); ++j) whole = whole * 10 + static_cast<unsigned>(text[j] - '0');
    // A "." or a stray character stops `j` early; the general scan below then starts again from
    // `i`, which has not moved.
    if (j == text.size()) {
      out.raw = FromMagnitude(whole * Currency::kScale, negative);
      return true;
    }
  }
  // Integer digits, capped well above the range so that long inputs cannot
  // overflow the accumulator; leading zeros do not count.
  unsigned __int128 whole = 0;
  // Counts digits on both sides of the point, so "5." and ".5" pass but "." alone does not.
  std::size_t digits = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
    whole = whole * 10 + static_cast<unsigned>(text[i] - '0');
    if (whole > kMaxNegative) return false;
  }
  uint64_t fraction = 0;  // the first four fraction digits
  int kept = 0;
  int next = 0;             // the fifth fraction digit
  bool restNonZero = false; // any non-zero digit after the fifth
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
      int d = text[i] - '0';
      if (kept < 4) {
        fraction = fraction * 10 + static_cast<uint64_t>(d);
        ++kept;
      } else if (kept == 4) {
        next = d;
        ++kept;
      } else if (d != 0) {
        restNonZero = true;
      }
    }
  }
  if (i != text.size() || digits == 0) return false;
  // Scales a short fraction to ten-thousandths: ".5" goes from 5 to 5000.
  for (; kept < 4; ++kept) fraction *= 10;

  unsigned __int128 magnitude = whole * Currency::kScale + fraction;
  if (next > 5 || (next == 5 && (restNonZero || magnitude % 2 != 0))) ++magnitude;
  // Tested after rounding, which can itself cross the limit: 922337203685477.58075 rounds up to
  // one past the largest value.
  if (magnitude > (negative ? kMaxNegative : kMaxPositive)) return false;
  out.raw = FromMagnitude(static_cast<uint64_t>(magnitude), negative);
  return true;
}

bool ReadsAsGroupedNumber(std::string_view text, Currency& out) {
  return ReadsAsNumber(numfmt::WithoutCommas(text), out);
}

bool ScaledNumber(std::string_view text, bool grouped, int64_t factor, Currency& out) {
  Currency value;
  const bool number = grouped ? ReadsAsGroupedNumber(text, value) : ReadsAsNumber(text, value);
  if (!number) value = Currency{};
  int64_t raw = 0;
  // `raw` already carries the scale, so a plain factor keeps it: "12.5" times 10 is 125000 to
  // 1250000, which stands for 125.
  if (__builtin_mul_overflow(value.raw, factor, &raw)) return false;
  out = Currency::FromRaw(raw);
  return true;
}
