/*
 * Checks the conversions between the product form's box texts and its stored record, with plain
 * strings and records and no form or ledger file. One group turns texts into fields, one turns
 * fields into texts and back, and one reformats a price text as leaving its box does. The kept
 * prices link them: showing or reformatting a price too wide for its box fills them, and saving
 * reads them where the box is empty. Expected prices are raw currency values, 10000 to the unit,
 * and a cost carries a further factor of 100.
 */
#include "apps/product/product_buffers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace gorvash {

namespace {

// The number box stays empty because the conversion takes the number as its own argument. The name
// is filled so that a text field is converted in each case as well.
ProductBoxTexts Boxes(const std::string& pieces, const std::string& cost, const std::string& selling) {
  ProductBoxTexts b;
  b[product_box::kName] = "ナット";
  b[product_box::kPieces] = pieces;
  b[product_box::kCost] = cost;
  b[product_box::kSelling] = selling;
  return b;
}

TEST(ProductBuffers, NumbersOfTheBoxes) {
  struct Case {
    const char* pieces;
    const char* cost;
    const char* selling;
    int32_t irisu;
    int64_t genTanka;  // stored currency raw
    int64_t baiTanka;
  };
  // Saving does not round a price to its box's decimals; that happens when the box is left. So
  // selling "1.5" is stored as raw 15000, not as 2. The four-place limit applies before the factor
  // of 100: "0.00001" becomes 0 first, where multiplying first would have left 0.001, raw 10.
  const Case cases[] = {
      {"2.5", "10.05", "1,200", 25, 1005 * 10000, 1200 * 10000},
      {"1.25", "123.45", "", 12, 12345 * 10000, 0},           // half to even: 12.5 -> 12
      {"1.35", "1,234.57", "999,999", 14, 123457 * 10000, 999999LL * 10000},  // 13.5 -> 14
      {" 12 ", "0.01", "150", 120, 1 * 10000, 150 * 10000},
      {"abc", "abc", "1,2,3", 0, 0, 123 * 10000},              // no number: 0; commas anywhere go
      {"-0.5", "-1", "0", -5, -100 * 10000, 0},
      {"", "0.00001", "1.5", 0, 0, 15000},                      // fractions kept to four places
  };
  for (const Case& c : cases) {
    Typ_Goods goods{};
    // With no kept prices, an empty price box gives 0.
    ASSERT_TRUE(Fnc_ProductBoxesToBuff(Boxes(c.pieces, c.cost, c.selling), "7", {}, goods)) << c.pieces;
    EXPECT_EQ(static_cast<int32_t>(goods.Irisu), c.irisu) << c.pieces;
    EXPECT_EQ(int64_t{goods.GenTanka.raw}, c.genTanka) << c.cost;
    EXPECT_EQ(int64_t{goods.BaiTanka.raw}, c.baiTanka) << c.selling;
  }
}

TEST(ProductBuffers, KeptPricesStandInForEmptyBoxesOnly) {
  KeptPrices kept;
  kept.genTanka = Currency::FromRaw(100000000LL * 10000);
  kept.baiTanka = Currency::FromRaw(1000000LL * 10000);
  Typ_Goods goods{};
  // The blank cost counts as empty because the text is trimmed before the kept value is
  // considered.
  ASSERT_TRUE(Fnc_ProductBoxesToBuff(Boxes("1", " ", ""), "7", kept, goods));
  EXPECT_EQ(int64_t{goods.GenTanka.raw}, 100000000LL * 10000);
  EXPECT_EQ(int64_t{goods.BaiTanka.raw}, 1000000LL * 10000);
  // A box with a text, even one that is no number, is the box's value.
  ASSERT_TRUE(Fnc_ProductBoxesToBuff(Boxes("1", "x", "5"), "7", kept, goods));
  EXPECT_EQ(int64_t{goods.GenTanka.raw}, 0);
  EXPECT_EQ(int64_t{goods.BaiTanka.raw}, 5 * 10000);
}

TEST(ProductBuffers, TextsAreTrimmedCutAndReservedFieldsKept) {
  Typ_Goods goods{};
  goods.GoodsReserved[3] = 0x5A;
  ProductBoxTexts b = Boxes("0", "0", "0");
  b[product_box::kName] = "  ナット  ";
  b[product_box::kSpec] = "M6";
  b[product_box::kCode1] = "12345678901234";  // 14 characters: the 13-byte field keeps 13
  b[product_box::kUnit] = "本本";              // 4 bytes: the 3-byte field keeps one character
  ASSERT_TRUE(Fnc_ProductBoxesToBuff(b, " 00007 ", {}, goods));
  // The number is trimmed on both sides, then padded with blanks to the field's eight bytes.
  EXPECT_EQ(goods.SyouhinNo.Bytes(), "00007   ");
  // Three full-width characters take 6 of the 25 bytes, which leaves 19 blanks.
  EXPECT_EQ(goods.Hinmei.Text(0), std::string("ナット") + std::string(19, ' '));
  EXPECT_EQ(goods.SyouhinCode1.Bytes(), "1234567890123");
  EXPECT_EQ(goods.Tani.Text(0), "本 ");
  EXPECT_EQ(goods.GoodsReserved[3], 0x5A);
  EXPECT_EQ(goods.GoodsReservedText.Bytes(), std::string(25, '\0'));
}

// 300000000 x 10 is 3,000,000,000, above the 32-bit limit of 2,147,483,647. The cost would still
// fit as typed (raw 9 x 10^18); only the factor of 100 takes it past 64 bits. The emoji has no
// CP932 form. The record is not examined afterwards, since a refused conversion can leave it
// partly filled.
TEST(ProductBuffers, ValuesBeyondTheirFieldsAreRefused) {
  Typ_Goods goods{};
  EXPECT_FALSE(Fnc_ProductBoxesToBuff(Boxes("300000000", "0", "0"), "7", {}, goods));  // x 10 leaves 32 bits
  EXPECT_FALSE(Fnc_ProductBoxesToBuff(Boxes("0", "900000000000000", "0"), "7", {}, goods));  // x 100
  ProductBoxTexts emoji = Boxes("0", "0", "0");
  emoji[product_box::kName] = "\xF0\x9F\x98\x80";
  EXPECT_FALSE(Fnc_ProductBoxesToBuff(emoji, "7", {}, goods));
}

}  // namespace

namespace {

TEST(ProductBuffers, StoredProductsShowInTheirFormats) {
  struct Case {
    int32_t irisu;
    int64_t genTanka;  // stored value
    int64_t baiTanka;
    const char* pieces;
    const char* cost;
    const char* selling;
    bool costKept, sellingKept;
  };
  // Fit is decided by the formatted length, commas included: "999,999.99" has 10 characters for a
  // box of 11, "1,000,000.00" has 12. For the selling price "999,999" just fills its 7.
  const Case cases[] = {
      {125, 12345, 150, "12.5", "123.45", "150", false, false},
      {5, 0, 0, "0.5", "0.00", "0", false, false},
      {120, 123450, 1234, "12", "1,234.50", "1,234", false, false},
      {0, 99999999, 999999, "0", "999,999.99", "999,999", false, false},
      {0, 100000000, 1000000, "0", "", "", true, true},  // 1,000,000.00 and 1,000,000 do not fit
      {-15, -1234, -5, "-1.5", "-12.34", "-5", false, false},
  };
  for (const Case& c : cases) {
    Typ_Goods goods{};
    goods.Irisu = c.irisu;
    goods.GenTanka = Currency::FromRaw(c.genTanka * Currency::kScale);
    goods.BaiTanka = Currency::FromRaw(c.baiTanka * Currency::kScale);
    goods.Hinmei.Set("ナット");
    KeptPrices kept;
    // A value left from an earlier product must be dropped when the new cost fits its box, or a
    // later empty box would save the wrong price.
    kept.genTanka = Currency{};
    const ProductBoxTexts boxes = Fnc_GoodsBuffToBoxes(goods, kept);
    EXPECT_EQ(boxes[product_box::kName], "ナット");
    EXPECT_EQ(boxes[product_box::kPieces], c.pieces) << c.irisu;
    EXPECT_EQ(boxes[product_box::kCost], c.cost) << c.genTanka;
    EXPECT_EQ(boxes[product_box::kSelling], c.selling) << c.baiTanka;
    EXPECT_EQ(kept.genTanka.has_value(), c.costKept) << c.genTanka;
    EXPECT_EQ(kept.baiTanka.has_value(), c.sellingKept) << c.baiTanka;
    // Saved back unchanged, also where the box shows empty.
    Typ_Goods back = goods;
    // Without the kept values the fifth case would store 0 for both prices, because its boxes are
    // empty.
    ASSERT_TRUE(Fnc_ProductBoxesToBuff(boxes, "1", kept, back));
    EXPECT_EQ(int64_t{back.GenTanka.raw}, int64_t{goods.GenTanka.raw}) << c.genTanka;
    EXPECT_EQ(int64_t{back.BaiTanka.raw}, int64_t{goods.BaiTanka.raw}) << c.baiTanka;
    EXPECT_EQ(static_cast<int32_t>(back.Irisu), c.irisu);
  }
}

TEST(ProductBuffers, PriceBoxesReformatWhenLeft) {
  struct Case {
    bool cost;
    const char* typed;
    const char* shown;
    int64_t kept;  // stored value behind an empty box; -1: none
  };
  // Halves round away from zero, and a negative that rounds to zero loses its sign. Cost
  // 1234567.125 becomes 1,234,567.13, 12 characters for a box of 11, so the box is emptied and
  // 123456713 is kept.
  const Case cases[] = {
      {true, "1234.567", "1,234.57", -1}, {true, "1,234.57", "1,234.57", -1}, {true, "1234.5", "1,234.50", -1},
      {true, "abc", "", -1},              {true, "1000000", "", 100000000},   {false, "999999", "999,999", -1},
      {false, "1000000", "", 1000000},    {false, "1500", "1,500", -1},       {false, "12.5", "13", -1},
      // Too wide for the box: the value behind it rounded as the box rounds.
      {true, "1234567.125", "", 123456713}, {false, "9999999.5", "", 10000000}, {false, "-1234567.5", "", -1234568},
      // Rounded once, half up, from the digits as typed (never first to four
      // decimals, which would make 88.12499 88.1250 and then 88.13).
      {true, "88.12499", "88.12", -1},    {true, "-88.12499", "-88.12", -1},   {true, "88.125", "88.13", -1},
      {true, "-88.125", "-88.13", -1},    {true, "0.00499", "0.00", -1},       {true, "-0.00499", "0.00", -1},
      {false, "199.49995", "199", -1},    {false, "-199.49995", "-199", -1},   {false, "0.00499", "0", -1},
      {false, "-0.00499", "0", -1},       {false, "1,199.49995", "1,199", -1}, {true, "1234567.12499", "", 123456712},
  };
  for (const Case& c : cases) {
    std::string text = c.typed;
    // A leftover value that each typed text must replace or clear. If it survived, the division
    // below would give 0 instead of the expected -1.
    std::optional<Currency> kept = Currency::FromRaw(7);
    ASSERT_TRUE(Fnc_ReformatPrice(c.cost, text, kept)) << c.typed;
    EXPECT_EQ(text, c.shown) << c.typed;
    EXPECT_EQ(kept.has_value() ? kept->raw / Currency::kScale : -1, c.kept) << c.typed;
    // Left again: the same text and the same value behind it.
    const std::optional<Currency> before = kept;
    // Leaving a box untouched must change nothing: a formatted text reads back to the same number
    // despite its commas, and an empty text with a kept value returns before any parsing.
    ASSERT_TRUE(Fnc_ReformatPrice(c.cost, text, kept));
    EXPECT_EQ(text, c.shown) << c.typed;
    EXPECT_EQ(kept, before) << c.typed;
  }
}

}  // namespace

}  // namespace gorvash
