// The zero fill of customer and product numbers: how a box that holds one of
// these numbers is completed when the user leaves it (the ledgers' own
// number boxes and the number ranges of the exports and invoices alike), and
// how a number that reaches a ledger by another way (an import) is completed
// the same way before it is compared or stored.
#pragma once

#include <string>
#include <string_view>

#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

// The ledgers whose numbers the option record (24) of the management ledger
// may fill with zeros.
enum class LedgerNo { Customers, Products };

// A ledger's zero fill: on, and the digits it fills to.
struct LedgerNoFill {
  bool zeroFill = false;
  int width = 0;
};

// The zero fill of `ledger` in `option` (record 24: byte 60 and its digits in
// byte 61 for customers, 62 and 63 for products; on only when the byte is 1).
LedgerNoFill Fnc_LedgerNoFill(const Typ_Kanri& option, LedgerNo ledger);

// A number as the number box completes it: cut at its first NUL and trimmed;
// with the zero fill on, a number shorter than the digits gets zeros in front
// ("1" with 5 digits gives "00001"). Any other text is only trimmed (what the
// text may hold is the caller's rule).
std::string Fnc_PadLedgerNo(std::string_view number, const LedgerNoFill& fill);

// The same on a box: with the zero fill of `ledger` on, the box gets the
// completed number, a blank box is emptied; without it, and for a number as
// long as the digits or longer, the box keeps its text (and raises no
// Change).
void Fnc_PadLedgerNoBox(forms::TextBox& box, const Typ_Kanri& option, LedgerNo ledger);
