// The values each numeric field of the customer and product ledgers takes:
// one table that the ledger forms' boxes and the import's columns both
// read, so that a value one of them refuses the other refuses as well.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "common/records/currency.hpp"

// The values of a numeric field, as a text typed or imported for it reads.
struct FieldDomain {
  Currency low, high;  // the smallest and largest value, both taken
  int decimals;        // fraction digits kept; a text with more is no value
  bool grouped;        // thousands commas may stand in the text
  bool emptyIsZero;    // an empty text is 0 (else it is no value)
  const char* rule;    // the values in words, for the message naming the box
};

// Whether `text` (spaces around it dropped) is a value of `domain`, and
// which; false (value unchanged) for any other text: no number, more
// fraction digits than the domain keeps, or a number outside low..high.
bool Fnc_DomainValue(const FieldDomain& domain, std::string_view text, Currency& value);

namespace field_domain {

constexpr Currency Whole(int64_t n) { return Currency::FromRaw(n * Currency::kScale); }

// Customer ledger. 伝票種類 as the box shows it, 1 or 2 (stored as 0 or 1);
// the flags 消費税有無, 請求書金額 and 請求書控え 0 or 1; 請求月 0 (the
// closing day's month) to 2; 〆日 and 請求日 a day, 0 and 31 the month's
// end; 請求消費税率 in percent, 0 for the invoice settings' base rate.
inline constexpr FieldDomain kSlipType{Whole(1), Whole(2), 0, false, false, "1～2の範囲"};
inline constexpr FieldDomain kFlag{Whole(0), Whole(1), 0, false, false, "0～1の範囲"};
inline constexpr FieldDomain kBillingMonth{Whole(0), Whole(2), 0, false, false, "0～2の範囲"};
inline constexpr FieldDomain kDay{Whole(0), Whole(31), 0, false, false, "0～31の範囲"};
inline constexpr FieldDomain kTaxRate{Whole(0), Whole(100), 4, false, false, "0～100の範囲"};

// Product ledger, what the fields hold and the boxes show: 入り数 with one
// decimal (Irisu counts tenths in 32 bits), the prices with the decimals of
// their formats, 原単価 two (stored times 100, a whole number) and 売単価
// none, as the slips and invoices print them. An empty box is 0 (a price box
// left empty because its value does not fit it stands for that value).
inline constexpr FieldDomain kPieces{Currency::FromRaw(int64_t{std::numeric_limits<int32_t>::min()} * 1000),
                                     Currency::FromRaw(int64_t{std::numeric_limits<int32_t>::max()} * 1000), 1,
                                     false, true, "小数点以下1桁までの数値"};
inline constexpr FieldDomain kCost{Currency::FromRaw(std::numeric_limits<int64_t>::min() / 100),
                                   Currency::FromRaw(std::numeric_limits<int64_t>::max() / 100), 2, true, true,
                                   "小数点以下2桁までの数値"};
inline constexpr FieldDomain kSelling{Currency::FromRaw(std::numeric_limits<int64_t>::min()),
                                      Currency::FromRaw(std::numeric_limits<int64_t>::max()), 0, true, true,
                                      "整数"};

}  // namespace field_domain
