/*
 * Checks how corrected totals are summed from a slip's lines and when they are accepted into the
 * header. A table of cases fills zeroed lines and compares the three totals as text, where nullopt
 * means blank. The second test passes totals at and beyond the field widths and then sums large
 * enough to pass nine digits or the currency range.
 */
#include "apps/slipentry/slip/slip_totals.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

namespace tavrel {

namespace slipentry {
namespace {

using Lines = Typ_DMeisai[kLineRows];

TEST(SlipTotals, CorrectedTotalsSumTheLinesAndStayBlankWithoutACorrection) {
  struct Case {
    const char* what;
    std::function<void(Lines&)> fill;
    std::optional<std::string> suuryou, genka, baika;
  };
  // Turns whole units into a raw currency value, which is scaled by kScale.
  const auto yen = [](int64_t v) { return Currency::FromRaw(v * Currency::kScale); };
  const Case cases[] = {
      {"no line corrected",
       [&](Lines& l) {
         l[0].BaikaKingaku = yen(500);
         // Spaces do not read as a number, so this line counts as uncorrected.
         l[1].TeiseiSuuryou.Set("  ");
       },
       std::nullopt, std::nullopt, std::nullopt},
      {"one corrected selling amount, the others ordinary",
       [&](Lines& l) {
         // 1000 + 500 + 300 = 1800. The other two totals stay blank because each amount is judged
         // by its own corrections.
         l[0].TeiseiBaikaKingaku.Set("1,000");
         l[1].BaikaKingaku = yen(500);
         l[2].BaikaKingaku = yen(300);
       },
       std::nullopt, std::nullopt, "1800"},
      {"corrected quantities 5 and -5 make 0",
       [&](Lines& l) {
         l[0].TeiseiSuuryou.Set("5");
         l[3].TeiseiSuuryou.Set("-5");
         // Text that is no number falls back to the line's ordinary quantity, here 0.
         l[4].TeiseiSuuryou.Set("x");
       },
       "0", std::nullopt, std::nullopt},
      {"one corrected quantity, the other lines their quantities",
       [&](Lines& l) {
         l[0].Suuryou = 30;
         // The correction replaces the 30 and is not added to it: 25 + 15 - 5 = 35, all in tenths.
         l[0].TeiseiSuuryou.Set("25");
         l[1].Suuryou = 15;
         l[2].Suuryou = -5;
       },
       "35", std::nullopt, std::nullopt},
      {"a quantity corrected to 0",
       [&](Lines& l) {
         l[0].Suuryou = 30;
         l[0].TeiseiSuuryou.Set("0");
         l[1].Suuryou = 15;
       },
       "15", std::nullopt, std::nullopt},
      {"quantities without a correction",
       [&](Lines& l) {
         l[0].Suuryou = 30;
         l[1].TeiseiSuuryou.Set("abc");
       },
       std::nullopt, std::nullopt, std::nullopt},
      {"a corrected 0 is a correction",
       [&](Lines& l) {
         l[0].TeiseiGenkaKingaku.Set("0");
         // Raw 12345 is 1.2345 with four decimals, and the text keeps them all.
         l[1].GenkaKingaku = Currency::FromRaw(12345);
       },
       std::nullopt, "1.2345", std::nullopt},
  };
  for (const Case& c : cases) {
    Lines lines = {};
    c.fill(lines);
    const CorrectedTotals t = CorrectedTotalsOf(lines);
    EXPECT_EQ(t.suuryou, c.suuryou) << c.what;
    EXPECT_EQ(t.genka, c.genka) << c.what;
    EXPECT_EQ(t.baika, c.baika) << c.what;
  }
}

TEST(SlipTotals, ATotalLongerThanItsFieldIsNotStored) {
  Typ_DHead head = Fnc_GetBlankDHead();
  // Both texts fill their fields exactly, seven and nine characters; the minus sign counts as one.
  ASSERT_TRUE(SetCorrectedTotals(head, CorrectedTotals{"-999999", "999999999", std::nullopt}));
  EXPECT_EQ(head.TeiseiGoukeiSuuryou.Bytes(), "-999999");
  EXPECT_EQ(head.TeiseiGenkaKingakuGoukei.Bytes(), "999999999");
  EXPECT_EQ(head.TeiseiBaikaKingakuGoukei.Bytes(), std::string(9, ' '));

  const Typ_DHead before = head;
  // In the second set "-99999999" would fit its field and only the last total is too long. The
  // header must still stay unchanged, so all three lengths are tested before the first store. In
  // the third the decimal point counts too.
  for (const CorrectedTotals& t : {CorrectedTotals{"-1000000", std::nullopt, std::nullopt},
                                   CorrectedTotals{std::nullopt, "-99999999", "1000000000"},
                                   CorrectedTotals{std::nullopt, "12345678.5", std::nullopt}}) {
    EXPECT_FALSE(SetCorrectedTotals(head, t));
    EXPECT_EQ(std::memcmp(&head, &before, sizeof head), 0);
  }

  // Nine lines of the largest corrected amounts add up beyond nine digits.
  Lines lines = {};
  // Two such lines already make 1999999998, which has ten characters.
  for (Typ_DMeisai& l : lines) l.TeiseiBaikaKingaku.Set("999999999");
  EXPECT_FALSE(SetCorrectedTotals(head, CorrectedTotalsOf(lines)));
  // A sum beyond the range of a currency value fits nowhere.
  Lines huge = {};
  // The corrected 1 is needed for a total to exist at all. Its raw 10000 plus INT64_MAX overflows,
  // and the remaining zero lines do not reset that state.
  huge[0].TeiseiGenkaKingaku.Set("1");
  huge[1].GenkaKingaku = Currency::FromRaw(INT64_MAX);
  EXPECT_EQ(CorrectedTotalsOf(huge).genka, "overflow");
}

}  // namespace
}  // namespace slipentry

}  // namespace tavrel
