// Fixed-point money with four decimal places, as the data files store it: a
// signed 64-bit count of ten-thousandths (1 is stored as 10000). Used for
// amounts, prices, rates and the own slip number. No floating point anywhere.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)
struct Currency {
  static constexpr int64_t kScale = 10000;

  int64_t raw = 0;  // value x 10000

  static constexpr Currency FromRaw(int64_t value) { return Currency{value}; }
  // False (out unchanged) when value x 10000 does not fit.
  static bool FromInteger(int64_t value, Currency& out);

  // Rounded to a whole number, halves to the even neighbour (2.5 -> 2,
  // 3.5 -> 4, -2.5 -> -2).
  int64_t ToInteger() const;
  // Plain decimal text: optional "-", the integer digits, and "." with the
  // fraction digits only when there is a fraction, without trailing zeros
  // ("1234", "-12.5", "0.0001", "0").
  std::string ToText() const;

  friend bool operator==(const Currency&, const Currency&) = default;
  friend auto operator<=>(const Currency&, const Currency&) = default;
};
#pragma pack(pop)
static_assert(sizeof(Currency) == 8 && alignof(Currency) == 1);

// Whether a text reads as a number, and its value: optional spaces around,
// an optional "+" or "-", decimal digits with an optional "." and fraction
// digits (at least one digit in all), nothing else: no grouping commas, no
// exponent, no currency sign. More than four fraction digits are rounded half
// to even. A value beyond the range of Currency does not read as a number.
// False leaves `out` unchanged.
bool ReadsAsNumber(std::string_view text, Currency& out);
// The same for a number as the boxes show it, with thousands commas: every ","
// is removed first ("1,234.57" reads as 1234.57).
bool ReadsAsGroupedNumber(std::string_view text, Currency& out);
// The value of `text` times `factor`, read with ReadsAsNumber (or, when
// `grouped`, ReadsAsGroupedNumber); a text that is no number gives 0. False
// (out unchanged) when the product leaves the range of Currency. The stored
// forms of scaled fields (入り数 x 10, 原単価 x 100) come from here.
bool ScaledNumber(std::string_view text, bool grouped, int64_t factor, Currency& out);
