#include "common/records/product.hpp"

#include <string>

#include "common/records/domains.hpp"

bool Fnc_RoundedPrice(const numfmt::Number& price, int16_t decimals, int16_t roundMode, int64_t factor,
                      Currency& field) {
  // Wider than any currency value with its decimals.
  constexpr int16_t kUnlimitedWidth = 40;
  std::string rounded;
  if (!Fnc_FormatNumber(price, kUnlimitedWidth, decimals, 0, roundMode, "0", 1, rounded)) return false;
  // A rounded value past the range of Currency reads as no number (which
  // ScaledNumber would take as 0).
  Currency value;
  if (!ReadsAsNumber(rounded, value)) return false;
  return ScaledNumber(rounded, false, factor, field);
}

bool Fnc_LedgerPrice(bool cost, const numfmt::Number& price, Currency& field) {
  if (!price.Valid()) return false;
  const FieldDomain& domain = cost ? field_domain::kCost : field_domain::kSelling;
  return Fnc_RoundedPrice(price, static_cast<int16_t>(domain.decimals), field_domain::kPriceRounding, cost ? 100 : 1,
                          field);
}
