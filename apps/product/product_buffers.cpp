#include "apps/product/product_buffers.hpp"

#include <cstdint>
#include <limits>

#include "common/records/fixed_text.hpp"

namespace {

// `text` as a number times `factor`; 0 when it is no number. False when the
// product leaves the range of Currency.
bool Scaled(const std::string& text, bool grouped, int64_t factor, Currency& out) {
  Currency value;
  const bool number = grouped ? ReadsAsGroupedNumber(text, value) : ReadsAsNumber(text, value);
  if (!number) value = Currency{};
  int64_t raw = 0;
  if (__builtin_mul_overflow(value.raw, factor, &raw)) return false;
  out = Currency::FromRaw(raw);
  return true;
}

bool ScaledPrice(const std::string& box, const std::optional<Currency>& kept, int64_t factor, Currency& out) {
  const std::string text = Fnc_CutNullTrim(box, 1);
  if (text.empty() && kept.has_value()) {
    int64_t raw = 0;
    if (__builtin_mul_overflow(kept->raw, factor, &raw)) return false;
    out = Currency::FromRaw(raw);
    return true;
  }
  return Scaled(text, true, factor, out);
}

}  // namespace

bool Fnc_ProductBoxesToBuff(const ProductBoxTexts& boxes, const std::string& number, const KeptPrices& kept,
                            Typ_Goods& goods) {
  namespace b = product_box;
  auto text = [&boxes](int box) { return Fnc_CutNullTrim(boxes[static_cast<std::size_t>(box)], 1); };
  bool ok = goods.SyouhinNo.Set(Fnc_CutNullTrim(number, 1));
  ok = goods.Hinmei.Set(text(b::kName)) && ok;
  ok = goods.Kikaku.Set(text(b::kSpec)) && ok;
  ok = goods.SyouhinCode1.Set(text(b::kCode1)) && ok;
  ok = goods.SyouhinCode2.Set(text(b::kCode2)) && ok;
  ok = goods.Iro.Set(text(b::kColour)) && ok;
  ok = goods.Size.Set(text(b::kSize)) && ok;
  ok = goods.Tani.Set(text(b::kUnit)) && ok;

  Currency pieces;
  if (!Scaled(text(b::kPieces), false, 10, pieces)) return false;
  const int64_t irisu = pieces.ToInteger();
  if (irisu < std::numeric_limits<int32_t>::min() || irisu > std::numeric_limits<int32_t>::max()) return false;
  goods.Irisu = static_cast<int32_t>(irisu);

  Currency cost, selling;
  if (!ScaledPrice(boxes[b::kCost], kept.cost, 100, cost) || !ScaledPrice(boxes[b::kSelling], kept.selling, 1, selling)) {
    return false;
  }
  goods.GenTanka = cost;
  goods.BaiTanka = selling;
  return ok;
}
