// Number formatting for amounts, unit prices, quantities and taxes: rounding
// to a count of decimals with the configured rounding mode, fill characters
// for missing or zero decimals, thousands separators and right alignment in a
// fixed width. All of it works on the decimal digits of the value as text.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace numfmt {

// A value to format, held as exact decimal text: an optional "-", integer
// digits without leading zeros (at least one), and fraction digits without
// trailing zeros. Built from an integer (exact), a scaled integer such as a
// currency amount (exact), a text or a floating value.
class Number {
 public:
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Number(T value) {  // NOLINT(google-explicit-constructor): callers pass plain values
    FromInteger(value < 0, value < 0 ? 0 - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value), 0);
  }
  // A floating value is read with 15 significant digits, as the platform
  // turned a double into text, so 1.15 stays 1.15 and 0.1 + 0.2 reads as 0.3.
  Number(double value);  // NOLINT(google-explicit-constructor)
  // A text must read as a number: spaces around it, an optional "+" or "-",
  // decimal digits with an optional "." (at least one digit in all); no
  // grouping commas, no exponent.
  Number(std::string_view text);  // NOLINT(google-explicit-constructor)
  Number(const char* text) : Number(std::string_view(text)) {}  // NOLINT
  Number(const std::string& text) : Number(std::string_view(text)) {}  // NOLINT
  // A text as the boxes show a number, with thousands commas: every ","
  // is dropped first ("1,234.567" is 1234.567), then read as above, every
  // digit kept.
  static Number Grouped(std::string_view text);

  // A fixed-point amount such as Currency (a `raw` count of 1/kScale units,
  // kScale a power of ten), exactly.
  template <class C>
    requires requires(const C& c) {
      { c.raw } -> std::convertible_to<int64_t>;
      { C::kScale } -> std::convertible_to<int64_t>;
    }
  Number(const C& amount) {  // NOLINT(google-explicit-constructor)
    int scale = 0;
    for (int64_t s = C::kScale; s > 1; s /= 10) ++scale;
    *this = Scaled(amount.raw, scale);
  }

  // value / 10^scale, exactly (scale 0 to 18).
  static Number Scaled(int64_t value, int scale);

  bool Valid() const { return valid_; }
  bool Negative() const { return negative_; }
  const std::string& IntegerDigits() const { return integer_; }
  const std::string& FractionDigits() const { return fraction_; }

 private:
  Number() = default;
  void FromInteger(bool negative, unsigned long long magnitude, int scale);
  void Normalise();

  bool valid_ = false;
  bool negative_ = false;
  std::string integer_ = "0";
  std::string fraction_;
};

// `text` without its thousands commas (every ",").
std::string WithoutCommas(std::string_view text);

// Fnc_FormatNumber's half up: a dropped 5 or more rounds the magnitude up,
// so 1.25 gives 1.3 and -1.25 gives -1.3 at one decimal.
inline constexpr int16_t kRoundHalfUp = 5;

}  // namespace numfmt

// Formats `value` right-aligned in `width` characters with `decimals`
// decimals. comma != 0 groups the integer digits by three; roundMode 1 rounds
// up on any dropped digit, 2 to 9 when the first dropped digit is at least the
// mode (5, numfmt::kRoundHalfUp, is half up), anything else cuts off;
// rounding acts on the magnitude, on the value's exact digits.
// `fill` (used only when it is one single-byte character, else a space)
// stands for missing or zero decimals; showPoint == 0 shows a point with no
// visible decimals as a space. False with an empty result when the value is
// not a number, decimals is negative or the text does not fit the width.
bool Fnc_FormatNumber(const numfmt::Number& value, int16_t width, int16_t decimals, int16_t comma,
                      int16_t roundMode, const std::string& fill, int16_t showPoint,
                      std::string& result);
