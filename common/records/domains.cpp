/*
 * Decides whether a text is a value of a field by narrowing it in steps: spaces, permitted commas,
 * the empty case, decimals, range and finally displayed width.
 */
#include "common/records/domains.hpp"

#include <string>

bool Fnc_DomainValue(const FieldDomain& domain, std::string_view text, Currency& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    text = {};
  } else {
    text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  }
  std::string plain;
  for (char c : text) {
    if (!(domain.grouped && c == ',')) plain += c;
  }
  if (plain.empty()) {
    if (!domain.emptyIsZero) return false;
    value = Currency{};
    return true;
  }
  // Fraction digits beyond the field's would be rounded away: no value.
  const std::size_t dot = plain.find('.');
  if (dot != std::string::npos) {
    // Trailing zeros do not count: "8.50" has one fraction digit and "100.0" none.
    const std::size_t last = plain.find_last_not_of('0');
    const std::size_t digits = last > dot ? last - dot : 0;
    if (digits > static_cast<std::size_t>(domain.decimals)) return false;
  }
  Currency read;
  if (!ReadsAsNumber(plain, read) || read < domain.low || read > domain.high) return false;
  // Measures the normalized text, not the typed one: "8.50" counts as three characters.
  if (domain.width > 0 && read.ToText().size() > static_cast<std::size_t>(domain.width)) return false;
  value = read;
  return true;
}
