// The values each numeric field of the customer and product ledgers takes:
// one table that the ledger forms' boxes and the import's columns both
// read, so that a value one of them refuses the other refuses as well.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"

// The values of a numeric field, as a text typed or imported for it reads.
struct FieldDomain {
  Currency low, high;  // the smallest and largest value, both taken
  int decimals;        // fraction digits kept; a text with more is no value
  bool grouped;        // thousands commas may stand in the text
  bool emptyIsZero;    // an empty text is 0 (else it is no value)
  // The characters of the field's box: a value whose text as the box shows
  // it (Currency::ToText: "8.5", "-12.5", "100") is longer is no value, as
  // the box would cut it. 0: no limit (a price box too narrow for its value
  // shows empty and keeps the value behind it).
  int width;
  const char* rule;    // the values in words, for the message naming the box
};

// Whether `text` (spaces around it dropped) is a value of `domain`, and
// which; false (value unchanged) for any other text: no number, more
// fraction digits than the domain keeps, a number outside low..high, or one
// whose text is wider than the box.
bool Fnc_DomainValue(const FieldDomain& domain, std::string_view text, Currency& value);

namespace field_domain {

constexpr Currency Whole(int64_t n) { return Currency::FromRaw(n * Currency::kScale); }

// Customer ledger. 伝票種類 as the box shows it, 1 or 2 (stored as 0 or 1,
// the codes the import and the export write: kSlipTypeCode); the flags
// 消費税有無, 請求書金額 and 請求書控え 0 or 1; 請求月 0 (the closing day's
// month) to 2; 〆日 and 請求日 a day, 0 and 31 the month's end; 請求消費税率 in
// percent, 0 for the invoice settings' base rate, within its box's three
// characters: 0 to 100 whole, or one decimal below 10 ("8.5"; not "12.5").
inline constexpr FieldDomain kSlipType{Whole(1), Whole(2), 0, false, false, 1, "1～2の範囲"};
inline constexpr FieldDomain kSlipTypeCode{Whole(0), Whole(1), 0, false, false, 1, "0～1の範囲"};
inline constexpr FieldDomain kFlag{Whole(0), Whole(1), 0, false, false, 1, "0～1の範囲"};
inline constexpr FieldDomain kBillingMonth{Whole(0), Whole(2), 0, false, false, 1, "0～2の範囲"};
inline constexpr FieldDomain kDay{Whole(0), Whole(31), 0, false, false, 2, "0～31の範囲"};
inline constexpr FieldDomain kTaxRate{Whole(0), Whole(100), 1, false, false, 3, "0～100の範囲(小数点以下1桁まで)"};

// The customer ledger's telephone and fax boxes keep 14 bytes of the 20 that
// Denwa and Fax hold: the import cuts a longer number there, as the box would.
inline constexpr int kPhoneBytes = 14;

// Product ledger, what the fields hold and the boxes show: 入り数 with one
// decimal (Irisu counts tenths) within its box's seven characters, the
// prices with the decimals of their formats, 原単価 two (stored times 100, a
// whole number) and 売単価 none, as the slips and invoices print them. An
// empty box is 0 (a price box left empty because its value does not fit it
// stands for that value).
inline constexpr FieldDomain kPieces{Whole(-999999), Whole(9999999), 1, false, true, 7, "小数点以下1桁までの数値"};
inline constexpr FieldDomain kCost{Currency::FromRaw(std::numeric_limits<int64_t>::min() / 100),
                                   Currency::FromRaw(std::numeric_limits<int64_t>::max() / 100), 2, true, true, 0,
                                   "小数点以下2桁までの数値"};
inline constexpr FieldDomain kSelling{Currency::FromRaw(std::numeric_limits<int64_t>::min()),
                                      Currency::FromRaw(std::numeric_limits<int64_t>::max()), 0, true, true, 0,
                                      "整数"};

// How a price typed or imported with more decimals than its domain keeps is
// rounded to them: once, from the digits as written, half up on the
// magnitude (88.12499 gives 88.12, 88.125 gives 88.13, -88.125 gives -88.13).
inline constexpr int16_t kPriceRounding = numfmt::kRoundHalfUp;

}  // namespace field_domain
