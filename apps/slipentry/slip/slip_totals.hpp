// The corrected totals of a slip header, summed from its lines: 訂正後合計数量,
// 訂正後原価金額合計 and 訂正後売価金額合計. Each counts every line: its
// corrected value where it has one, else its ordinary quantity or amount. A
// corrected total exists only when some line holds a corrected value that
// reads as a number (thousands commas allowed; "0" is a correction to 0);
// blank never stands for 0.
#pragma once

#include <optional>
#include <string>

#include "apps/slipentry/slip/slip_buffers.hpp"

namespace tavrel {

namespace slipentry {

// Each total as plain decimal text (a minus sign, no commas, decimals only
// when there are any), or nullopt for blank. A sum beyond the range of a
// currency value gives the text "overflow", which fits no field.
struct CorrectedTotals {
  std::optional<std::string> suuryou;
  std::optional<std::string> genka;
  std::optional<std::string> baika;
};
CorrectedTotals CorrectedTotalsOf(const Typ_DMeisai (&lines)[kLineRows]);

// Stores the totals into the header's three text fields (blank = spaces).
// False, and the header unchanged, when a text is longer than its field
// (7, 9 and 9 characters).
bool SetCorrectedTotals(Typ_DHead& head, const CorrectedTotals& totals);

}  // namespace slipentry

}  // namespace tavrel
