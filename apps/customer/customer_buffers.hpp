// The 24 boxes of the customer form and the two customer records behind
// them: box i shows one field of Typ_Tokui (boxes 0-6) or Typ_Tokui2 (7-23).
#pragma once

#include <array>
#include <string>

#include "common/records/customer.hpp"

namespace kulmeth {

inline constexpr int kCustomerBoxCount = 24;
using CustomerBoxTexts = std::array<std::string, kCustomerBoxCount>;

// Box numbers the form and the write name.
namespace customer_box {
inline constexpr int kNumber = 0;
inline constexpr int kCompany = 1;
inline constexpr int kStore = 2;
inline constexpr int kSlipType = 7;
inline constexpr int kPostalCode = 8;
inline constexpr int kAddress1 = 9;
inline constexpr int kAddress2 = 10;
inline constexpr int kLast = 23;
}  // namespace customer_box

// The texts the boxes show for a stored customer: texts cut at their first
// NUL and trimmed, the slip type as 1 or 2, the postal code with a "-" after
// its third character when it has none (an empty one shows "-"), the numbers
// as decimal text (the tax rate without trailing zeros).
CustomerBoxTexts Fnc_CustomerBuffToBoxes(const Typ_Tokui& tokui, const Typ_Tokui2& tokui2);

// Stores the boxes into the fields they show; the fields no box shows (the
// reserved ones) keep what they hold. `number` is the customer number (the
// trimmed box 0, or the number the prompt gave). Names, codes and the postal
// code are trimmed, the other texts lose trailing blanks only; 〆日 and
// 請求日 outside 1-31 (or not numbers) become 31, 請求月 below 0 becomes 0,
// fractions round half to even; 伝票種類 1 is type 1 and anything else type 2;
// 消費税有無, 請求書金額 and 請求書控え are 1 for any number but 0; the tax
// rate keeps four decimals (0 when not a number).
void Fnc_CustomerBoxesToBuff(const CustomerBoxTexts& boxes, const std::string& number, Typ_Tokui& tokui,
                             Typ_Tokui2& tokui2);

// Zeroes the reserved fields, which a new customer stores as zeros.
void Fnc_ClearCustomerReserved(Typ_Tokui& tokui, Typ_Tokui2& tokui2);

}  // namespace kulmeth
