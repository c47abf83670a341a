// How the invoice lays out dates, page numbers and amounts from the print
// strings of its layout. The print run, the page blocks and the layout image
// all use these.
#pragma once

#include <cstdint>
#include <string>

#include "common/numfmt/numfmt.hpp"

namespace seplin {

namespace invoice {

// A date "yyyy/mm/dd" laid out by a pattern: "YYYY" or "yyyy" is the year in
// four digits, "MM" or "mm" the month and "DD" or "dd" the day in two; every
// other character is copied. A blank date gives an empty text; so does a
// date that is not "yyyy/mm/dd".
std::string FormatDatePattern(const std::string& date, const std::string& pattern);

// A number laid out by a pattern: each "@" stands for one character of the
// number's text, the "@" positions filled from the right and those left over
// shown as blanks; other characters are copied. A text longer than its "@"
// positions shows whole, its extra characters where the first "@" stands.
// An empty pattern gives the bare text.
std::string FormatNumberPattern(const std::string& number, const std::string& pattern);

// An invoice amount as the amount blocks and the page total show it: 11
// characters with thousands separators when the comma flag is 1, else 9
// without; no decimals, further digits dropped; empty when it does not fit.
std::string FormatAmount(const numfmt::Number& amount, uint8_t commaFlag);

}  // namespace invoice

}  // namespace seplin
