// The launcher's own test and conversions of numbers written as text: spaces
// around, a sign, digits with at most one decimal point and an optional
// exponent ("1e3", "-2.5", " +.5 "). No digit grouping, no "&H" and no
// currency sign. Conversions are exact: a value is its digits and a power of
// ten, and rounding to a whole unit goes half to even.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace menu {

// A parsed number: (-1 if negative) x digits x 10^exponent.
struct Number {
  bool negative = false;
  std::string digits;  // without leading zeros; empty for zero
  int64_t exponent = 0;
};

// False when the text is not a number by the rule above.
bool ParseNumber(std::string_view text, Number& number);

// The value times 10^scale, rounded half to even; false when the result lies
// outside [min, max].
bool NumberToScaled(const Number& number, int scale, int64_t min, int64_t max, int64_t& out);
// The value as a whole number in [min, max], rounded half to even.
inline bool NumberToInteger(const Number& number, int64_t min, int64_t max, int64_t& out) {
  return NumberToScaled(number, 0, min, max, out);
}
// The value as a floating-point number; false when it overflows the type.
bool NumberToDouble(const Number& number, double& out);
bool NumberToSingle(const Number& number, float& out);

// Text to a 16-bit or 32-bit integer in one step (parse and round); false for
// text that is no number or a value out of range.
bool TextToInt16(std::string_view text, int16_t& out);
bool TextToInt32(std::string_view text, int32_t& out);

}  // namespace menu
