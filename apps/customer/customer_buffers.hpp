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
// trimmed box 0, or the number the prompt gave). A text box that still shows
// the non-empty text of its field in the buffers keeps the field's bytes as
// they are (an empty postal code shown as "-", leading blanks, characters
// with two codes); otherwise names, codes and the postal code are stored
// trimmed, the other texts without trailing blanks. The numbers are stored as
// they read, 伝票種類 less 1, the tax rate with four decimals: the form has
// checked each against its box's domain. False (the buffers partly filled)
// when a number is none or does not fit its field, or a text has no CP932
// form.
bool Fnc_CustomerBoxesToBuff(const CustomerBoxTexts& boxes, const std::string& number, Typ_Tokui& tokui,
                             Typ_Tokui2& tokui2);

// Zeroes the reserved fields, which a new customer stores as zeros.
void Fnc_ClearCustomerReserved(Typ_Tokui& tokui, Typ_Tokui2& tokui2);

}  // namespace kulmeth
