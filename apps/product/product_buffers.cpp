#include "apps/product/product_buffers.hpp"

#include <cstdint>

#include "common/records/domains.hpp"
#include "common/records/fixed_text.hpp"

namespace gorvash {

namespace {

bool ScaledPrice(const std::string& box, const std::optional<Currency>& kept, int64_t factor, Currency& out) {
  const std::string text = Fnc_CutNullTrim(box, 1);
  if (text.empty() && kept.has_value()) {
    out = *kept;
    return true;
  }
  return ScaledNumber(text, true, factor, out);
}

// 原単価: GenTanka / 100, exactly.
numfmt::Number CostOf(const Currency& genTanka) { return numfmt::Number::Scaled(genTanka.raw, 6); }

}  // namespace

bool Fnc_ProductBoxesToBuff(const ProductBoxTexts& boxes, const std::string& number, const KeptPrices& kept,
                            Typ_Goods& goods) {
  namespace b = product_box;
  auto text = [&boxes](int box) { return Fnc_CutNullTrim(boxes[static_cast<std::size_t>(box)], 1); };
  // What the buffer's record shows, box by box: a text box that still shows
  // it keeps its field's bytes (blanks around a code as the import keeps
  // them, a character of two codes).
  KeptPrices unused;
  const ProductBoxTexts shown = Fnc_GoodsBuffToBoxes(goods, unused);
  bool ok = true;
  auto store = [&](int box, auto& field, const std::string& now) {
    if (!now.empty() && now == shown[static_cast<std::size_t>(box)]) return;
    ok = field.Set(Fnc_CutNullTrim(now, 1)) && ok;
  };
  store(b::kNumber, goods.SyouhinNo, number);
  store(b::kName, goods.Hinmei, boxes[b::kName]);
  store(b::kSpec, goods.Kikaku, boxes[b::kSpec]);
  store(b::kCode1, goods.SyouhinCode1, boxes[b::kCode1]);
  store(b::kCode2, goods.SyouhinCode2, boxes[b::kCode2]);
  store(b::kColour, goods.Iro, boxes[b::kColour]);
  store(b::kSize, goods.Size, boxes[b::kSize]);
  store(b::kUnit, goods.Tani, boxes[b::kUnit]);

  int32_t irisu = 0;
  if (!Fnc_IrisuOfText(text(b::kPieces), false, irisu)) return false;
  goods.Irisu = irisu;

  Currency cost, selling;
  if (!ScaledPrice(boxes[b::kCost], kept.genTanka, 100, cost) ||
      !ScaledPrice(boxes[b::kSelling], kept.baiTanka, 1, selling)) {
    return false;
  }
  goods.GenTanka = cost;
  goods.BaiTanka = selling;
  return ok;
}

std::string Fnc_CostText(const numfmt::Number& price) {
  std::string text;
  if (!Fnc_FormatNumber(price, 11, static_cast<int16_t>(field_domain::kCost.decimals), 1, field_domain::kPriceRounding,
                        "0", 1, text)) {
    return {};
  }
  return Fnc_CutNullTrim(text, 1);
}

std::string Fnc_SellingText(const numfmt::Number& price) {
  std::string text;
  if (!Fnc_FormatNumber(price, 7, static_cast<int16_t>(field_domain::kSelling.decimals), 1,
                        field_domain::kPriceRounding, "0", 0, text)) {
    return {};
  }
  return Fnc_CutNullTrim(text, 1);
}

bool Fnc_ReformatPrice(bool cost, std::string& text, std::optional<Currency>& kept) {
  const std::string trimmed = Fnc_CutNullTrim(text, 1);
  if (trimmed.empty() && kept.has_value()) {
    text.clear();
    return true;
  }
  // The number as typed, every digit of it: rounded once, to the box's
  // decimals.
  const numfmt::Number value = numfmt::Number::Grouped(trimmed);
  if (!value.Valid()) {
    text.clear();
    kept.reset();
    return true;
  }
  // The value the box keeps (the rounding the import stores as well): the
  // box shows it, or, too wide for the box, stands empty in front of it.
  Currency field;
  if (!Fnc_LedgerPrice(cost, value, field)) return false;
  const std::string shown = cost ? Fnc_CostText(CostOf(field)) : Fnc_SellingText(field);
  if (!shown.empty()) {
    text = shown;
    kept.reset();
    return true;
  }
  text.clear();
  kept = field;
  return true;
}

ProductBoxTexts Fnc_GoodsBuffToBoxes(const Typ_Goods& goods, KeptPrices& kept) {
  namespace b = product_box;
  ProductBoxTexts t;
  t[b::kNumber] = goods.SyouhinNo.Text(1);
  t[b::kName] = goods.Hinmei.Text(1);
  t[b::kSpec] = goods.Kikaku.Text(1);
  t[b::kCode1] = goods.SyouhinCode1.Text(1);
  t[b::kCode2] = goods.SyouhinCode2.Text(1);
  t[b::kColour] = goods.Iro.Text(1);
  t[b::kPieces] = Currency::FromRaw(int64_t{goods.Irisu} * (Currency::kScale / 10)).ToText();
  t[b::kSize] = goods.Size.Text(1);
  t[b::kUnit] = goods.Tani.Text(1);
  t[b::kCost] = Fnc_CostText(CostOf(goods.GenTanka));
  t[b::kSelling] = Fnc_SellingText(goods.BaiTanka);
  kept.genTanka.reset();
  kept.baiTanka.reset();
  if (t[b::kCost].empty()) kept.genTanka = goods.GenTanka;
  if (t[b::kSelling].empty()) kept.baiTanka = goods.BaiTanka;
  return t;
}

}  // namespace gorvash
