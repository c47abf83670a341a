// The zero fill of customer and product numbers: how a box that holds one of
// these numbers is completed when the user leaves it (the ledgers' own
// number boxes and the number ranges of the exports and invoices alike).
#pragma once

#include "common/records/kanri.hpp"
#include "platform/forms/forms.hpp"

// The ledgers whose numbers the option record (24) of the management ledger
// may fill with zeros.
enum class LedgerNo { Customers, Products };

// With the zero fill of `ledger` on in `option` (record 24: byte 60 and its
// digits in byte 61 for customers, 62 and 63 for products), a trimmed number
// in `box` shorter than the digits gets zeros in front ("1" with 5 digits
// gives "00001") and a blank box is emptied. Without it, and for a number as
// long as the digits or longer, the box keeps its text (and raises no
// Change).
void Fnc_PadLedgerNoBox(forms::TextBox& box, const Typ_Kanri& option, LedgerNo ledger);
