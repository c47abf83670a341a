// The eleven boxes of the product form and the product record behind them:
// box i shows one field of Typ_Goods.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/records/product.hpp"

namespace gorvash {

inline constexpr int kProductBoxCount = 11;
using ProductBoxTexts = std::array<std::string, kProductBoxCount>;

// Box numbers, in the form's order.
namespace product_box {
inline constexpr int kNumber = 0;     // 商品№  SyouhinNo
inline constexpr int kName = 1;       // 品名    Hinmei
inline constexpr int kSpec = 2;       // 規格    Kikaku
inline constexpr int kCode1 = 3;      // 商品コード1 SyouhinCode1
inline constexpr int kCode2 = 4;      // 商品コード2 SyouhinCode2
inline constexpr int kColour = 5;     // 色      Iro
inline constexpr int kPieces = 6;     // 入り数  Irisu (x 10)
inline constexpr int kSize = 7;       // サイズ  Size
inline constexpr int kUnit = 8;       // 単位    Tani
inline constexpr int kCost = 9;       // 原単価  GenTanka (x 100)
inline constexpr int kSelling = 10;   // 売単価  BaiTanka
inline constexpr int kLast = kSelling;
}  // namespace product_box

// Prices whose box shows empty because the formatted value does not fit it:
// the field value (GenTanka, BaiTanka as stored) stands in for the empty box
// until the user types there again.
struct KeptPrices {
  std::optional<Currency> genTanka;
  std::optional<Currency> baiTanka;
};

// The two price formats of the boxes, trimmed: 原単価 "1,234.50" (11
// characters), 売単価 "1,234" (7 characters), each with the decimals of its
// domain (field_domain::kCost, kSelling) and rounded by
// field_domain::kPriceRounding. Empty when the value does not fit.
std::string Fnc_CostText(const numfmt::Number& price);
std::string Fnc_SellingText(const numfmt::Number& price);

// A price box's text, with or without thousands commas, as the box shows it
// once the focus leaves it (the cost box: `cost` true). `kept` is the field
// value behind a box that shows empty: an empty box keeps it; a number that
// does not fit the box becomes it, rounded as the box rounds (the cost x 100);
// any other text clears it. A number is rounded once, from its digits as
// typed (Fnc_LedgerPrice): 88.12499 shows 88.12, 199.49995 shows 199.
// False when a number does not fit its field at all (the box and `kept` are
// then left as they were).
bool Fnc_ReformatPrice(bool cost, std::string& text, std::optional<Currency>& kept);

// The texts the boxes show for a stored product: texts trimmed, 入り数 as
// Irisu / 10 without trailing zeros ("12.5", "0.5", "12"), the prices in
// their formats (原単価 from GenTanka / 100). A price that does not fit its
// box shows empty and is handed back in `kept`.
ProductBoxTexts Fnc_GoodsBuffToBoxes(const Typ_Goods& goods, KeptPrices& kept);

// Stores the boxes into the fields they show; the fields no box shows (the
// reserved ones) keep what they hold. `number` is the product number (the
// trimmed box 0, or the number the prompt gave). A text box that still shows
// the non-empty text of its field in `goods` keeps the field's bytes as they
// are (blanks around a code, a character of two codes); other texts are
// trimmed and cut to their field at a whole character. 入り数 is read as a number, times 10,
// rounded half to even (1.25 gives 12, 1.35 gives 14); 原単価 times 100 and
// 売単価 as they are, both read with or without thousands commas. A text that
// is no number gives 0, except an empty price box that a kept value stands
// behind (stored as it is). The form refuses a write before this whenever a
// box holds a value its field cannot hold as shown (the boxes' domains in
// main_form.cpp): only an empty box reaches here as no number, and 入り数
// with one decimal at most. False (and `goods` partly filled) when a text has no CP932 form or
// a value does not fit its field.
bool Fnc_ProductBoxesToBuff(const ProductBoxTexts& boxes, const std::string& number, const KeptPrices& kept,
                            Typ_Goods& goods);

}  // namespace gorvash
