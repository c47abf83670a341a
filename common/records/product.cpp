#include "common/records/product.hpp"

#include <string>

#include "common/numfmt/numfmt.hpp"
#include "common/records/domains.hpp"

bool Fnc_LedgerPrice(bool cost, const Currency& price, Currency& field) {
  constexpr int16_t kHalfUp = 5;
  // Wider than any currency value with its decimals.
  constexpr int16_t kUnlimitedWidth = 40;
  const FieldDomain& domain = cost ? field_domain::kCost : field_domain::kSelling;
  std::string rounded;
  if (!Fnc_FormatNumber(price, kUnlimitedWidth, static_cast<int16_t>(domain.decimals), 0, kHalfUp, "0", 1,
                        rounded)) {
    return false;
  }
  // A rounded value past the range of Currency reads as no number (which
  // ScaledNumber would take as 0).
  Currency value;
  if (!ReadsAsNumber(rounded, value)) return false;
  return ScaledNumber(rounded, false, cost ? 100 : 1, field);
}
