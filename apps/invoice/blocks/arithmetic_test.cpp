/*
 * Checks the invoice arithmetic and the print patterns against worked values, from number, date
 * and amount texts through tax, slip totals and detail rows to the placing of rows on pages. Money
 * turns the decimal texts of the case tables into Currency, so expected and computed amounts are
 * compared as values. Slip builds one-sided slips for the totals, and Place drives a PageCursor
 * through the call order it needs.
 */
#include "apps/invoice/blocks/arithmetic.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "apps/invoice/blocks/patterns.hpp"

namespace seplin {

namespace invoice {
namespace {

// The check is not fatal: a text that does not read as a number is reported with its spelling, and
// the test goes on.
Currency Money(const char* text) {
  Currency c;
  EXPECT_TRUE(ReadsAsNumber(text, c)) << text;
  return c;
}

TEST(InvoicePatterns, PageNumbersDatesAndAmounts) {
  // Digits fill the "@" places from the right and unfilled places become blanks; a number with
  // more digits than places keeps them all, as 1234 does in three.
  EXPECT_EQ(FormatNumberPattern("1", "頁№ @@@"), "頁№   1");
  EXPECT_EQ(FormatNumberPattern("12", "頁№ @@@"), "頁№  12");
  EXPECT_EQ(FormatNumberPattern("1234", "頁№ @@@"), "頁№ 1234");
  EXPECT_EQ(FormatNumberPattern("12", ""), "12");
  EXPECT_EQ(FormatNumberPattern("123", "@-@@ 頁"), "1-23 頁");
  EXPECT_EQ(FormatNumberPattern("7", "P"), "P");  // no "@": the pattern alone

  EXPECT_EQ(FormatDatePattern("2025/01/09", "YYYY 年 MM 月 DD 日"), "2025 年 01 月 09 日");
  EXPECT_EQ(FormatDatePattern("2025/01/09", "yyyy/mm/dd"), "2025/01/09");
  EXPECT_EQ(FormatDatePattern("2025/01/07", "MM/DD"), "01/07");
  EXPECT_EQ(FormatDatePattern("", "YYYY 年 MM 月 DD 日"), "");

  struct AmountCase {
    const char* amount;
    uint8_t flag;
    const char* text;
  };
  // Flag 1 right-aligns in 11 characters with commas, flags 0 and 2 in 9 without. A text that does
  // not fit comes out blank, not cut: -99,999,999 just fills 11, while 1,000,000,000 needs 13. The
  // fraction is dropped, so 100.9 prints as 100.
  for (const AmountCase& c : std::vector<AmountCase>{{"1234567", 1, "  1,234,567"},
                                                     {"-99999999", 1, "-99,999,999"},
                                                     {"1000000000", 1, ""},
                                                     {"1234567", 2, "  1234567"},
                                                     {"1234567", 0, "  1234567"},
                                                     {"1000000000", 0, ""},
                                                     {"100.9", 1, "        100"}}) {
    EXPECT_EQ(FormatAmount(Money(c.amount), c.flag), c.text) << c.amount << " flag " << int(c.flag);
  }
}

TEST(InvoiceTax, RoundsTheMagnitudeByTheMode) {
  Typ_Tokui2 customer{};
  customer.SyouhizeiUmu = 1;
  struct TaxCase {
    const char* amount;
    const char* rate;  // the customer's, "0" for the base rate of 5
    const char* mode0;
    const char* mode1;
    const char* mode2;
  };
  // At 5 percent 2003 gives 100.15: mode 1 makes it 100.65 and cuts to 100, mode 2 makes it 101.05
  // and cuts to 101. Negative rows mirror the positive ones because the magnitude is rounded
  // before the sign returns; -1001 gives -50.05 and so -50.
  for (const TaxCase& c : std::vector<TaxCase>{
           {"2001", "0", "100", "100", "100"},
           {"2003", "0", "100", "100", "101"},
           {"2010", "0", "100", "101", "101"},
           {"-2003", "0", "-100", "-100", "-101"},
           {"-2010", "0", "-100", "-101", "-101"},
           {"-1001", "0", "-50", "-50", "-50"},
           {"2001.6", "0", "100", "100", "100"},  // 100.08: a fraction below 0.1 is dropped by 切り上げ
           {"2345", "8", "187", "188", "188"},
       }) {
    SCOPED_TRACE(c.amount);
    customer.SyouhizeiRitsu = Money(c.rate);
    EXPECT_EQ(InvoiceTaxOf(Money(c.amount), customer, 5, 0), Money(c.mode0));
    EXPECT_EQ(InvoiceTaxOf(Money(c.amount), customer, 5, 1), Money(c.mode1));
    EXPECT_EQ(InvoiceTaxOf(Money(c.amount), customer, 5, 2), Money(c.mode2));
  }
  // Clears the 8 left by the last row so that the base rate applies again; mode 7 then leaves the
  // tax unrounded.
  customer.SyouhizeiRitsu = Currency{};
  EXPECT_EQ(InvoiceTaxOf(Money("2001"), customer, 5, 7), Money("100.05"));
  // A flag of 2 must charge nothing, so a test for nonzero would be wrong.
  for (uint8_t umu : {0, 2}) {
    customer.SyouhizeiUmu = umu;
    EXPECT_EQ(InvoiceTaxOf(Money("2001"), customer, 5, 1), Currency{});
  }
}

Typ_DHead Slip(const char* total, const char* corrected, bool selling) {
  Typ_DHead h{};
  (selling ? h.BaikaKingakuGoukei : h.GenkaKingakuGoukei) = Money(total);
  (selling ? h.TeiseiBaikaKingakuGoukei : h.TeiseiGenkaKingakuGoukei).Set(corrected);
  // The other side holds what must not be read.
  (selling ? h.GenkaKingakuGoukei : h.BaikaKingakuGoukei) = Money("99999");
  (selling ? h.TeiseiGenkaKingakuGoukei : h.TeiseiBaikaKingakuGoukei).Set("1");
  return h;
}

TEST(InvoiceAmount, CorrectedTotalsCountWhenTheyAreNumbers) {
  for (bool selling : {true, false}) {
    // The first slip counts as stored, 650 replaces 700, and "x1" counts as nothing instead of
    // falling back to 300: 800 + 650 + 0 = 1450.
    const std::vector<Typ_DHead> heads = {Slip("800", "", selling), Slip("700", "650", selling),
                                          Slip("300", "x1", selling)};
    EXPECT_EQ(InvoiceAmountOf(heads, selling), Money("1450")) << selling;
  }
  Typ_Tokui2 customer{};
  EXPECT_FALSE(SellingSide(customer));
  customer.SeikyusyoKingaku = 2;
  EXPECT_TRUE(SellingSide(customer));
}

TEST(InvoiceDetail, TextsOfARow) {
  Typ_SeikyuItem width{};
  width.CommaFlag[3] = 1;
  width.CommaFlag[4] = 1;
  Typ_SeikyuItem plain{};

  Typ_DMeisai line{};
  line.Hinmei.Set("  ﾀｵﾙ  ");
  // Counts are kept in tenths: 240 shows as 24, 15 as 1.5 and 35 as 3.5.
  line.Irisu = 240;
  line.Case = 15;
  line.Suuryou = 35;
  line.BaiTanka = Money("2500");
  line.GenTanka = Money("123456");
  line.BaikaKingaku = Money("12000");
  line.GenkaKingaku = Money("9000");
  DetailTexts t = DetailTextsOf(line, true, width);
  EXPECT_EQ(t.hinmei, "ﾀｵﾙ");
  EXPECT_EQ(t.irisu, "     24");
  EXPECT_EQ(t.cases, "    1.5");
  EXPECT_EQ(t.quantity, "    3.5");
  EXPECT_EQ(t.unitPrice, "     2,500");
  EXPECT_EQ(t.amount, "     12,000");
  EXPECT_EQ(t.pageAmount, Money("12000"));
  // Without the comma flags both fields narrow to 9 characters, from 10 for the unit price and 11
  // for the amount.
  EXPECT_EQ(DetailTextsOf(line, true, plain).unitPrice, "     2500");
  EXPECT_EQ(DetailTextsOf(line, true, plain).amount, "    12000");
  // The cost side: GenTanka is kept in hundredths.
  EXPECT_EQ(DetailTextsOf(line, false, width).unitPrice, "  1,234.56");
  EXPECT_EQ(DetailTextsOf(line, false, plain).unitPrice, "  1234.56");
  EXPECT_EQ(DetailTextsOf(line, false, width).amount, "      9,000");

  struct QuantityCase {
    const char* corrected;
    int32_t suuryou;
    const char* text;
  };
  // The correction is in tenths too and wins over the stored quantity; only a blank one falls
  // back, so "1x" prints nothing, not 3.5. 123456785 needs ten characters and shows whole.
  for (const QuantityCase& c : std::vector<QuantityCase>{{"120", 35, "     12"},
                                                         {"1x", 35, ""},
                                                         {"-5", 35, "   -0.5"},
                                                         {"", 123456785, "12345678.5"},
                                                         {"", 5, "    0.5"}}) {
    line.TeiseiSuuryou.Set(c.corrected);
    line.Suuryou = c.suuryou;
    EXPECT_EQ(DetailTextsOf(line, true, width).quantity, c.text) << c.corrected << " " << c.suuryou;
  }

  // A correction moves the printed text and the page total together, so the two agree; "abc"
  // blanks the text and adds 0, not the stored 12000.
  line.TeiseiBaikaKingaku.Set("11000");
  t = DetailTextsOf(line, true, width);
  EXPECT_EQ(t.amount, "     11,000");
  EXPECT_EQ(t.pageAmount, Money("11000"));
  line.TeiseiBaikaKingaku.Set("abc");
  t = DetailTextsOf(line, true, width);
  EXPECT_EQ(t.amount, "");
  EXPECT_EQ(t.pageAmount, Currency{});
}

TEST(InvoiceDetail, InvoiceDateByTheBasis) {
  Typ_DHead head{};
  head.NouhinDate.Set("20250107");
  head.JitsuNouhinDate.Set("20250108");
  head.HacchuDate.Set("20250106");
  EXPECT_EQ(InvoiceDateText(head, 1, "MM/DD"), "01/07");
  EXPECT_EQ(InvoiceDateText(head, 2, "MM/DD"), "01/08");
  EXPECT_EQ(InvoiceDateText(head, 0, "MM/DD"), "01/06");
  EXPECT_EQ(InvoiceDateText(head, 9, "MM/DD"), "01/06");
  // A pattern of blanks counts as none and leaves the normalised date.
  EXPECT_EQ(InvoiceDateText(head, 1, "   "), "2025/01/07");
  // Month 13 makes the date blank before any pattern is applied, so no stray "/" is printed.
  head.NouhinDate.Set("20251340");
  EXPECT_EQ(InvoiceDateText(head, 1, "MM/DD"), "");
  EXPECT_EQ(InvoiceDateText(head, 1, ""), "");
}

// The pages of `lines` rows: for each row its page number and row offset.
std::vector<std::pair<int32_t, float>> Place(int lines, int32_t itemsPerPage, int32_t linesPerItem) {
  std::vector<std::pair<int32_t, float>> rows;
  PageCursor cursor(itemsPerPage, linesPerItem);
  for (int i = 0; i < lines; ++i) {
    // StartPage must run before PageNumber is read, as the number begins at 0, and RowOffset is
    // read before Advance moves on.
    if (cursor.AtPageStart()) cursor.StartPage();
    rows.emplace_back(cursor.PageNumber(), cursor.RowOffset());
    if (cursor.Advance()) cursor.EndPage();
  }
  return rows;
}

TEST(InvoicePages, RowsFillPagesAndPagesCountOn) {
  // Twelve rows at five a page fill pages of 5, 5 and 2, the offset returning to 0 on each new
  // page.
  const auto rows = Place(12, 5, 3);
  const std::vector<std::pair<int32_t, float>> expected = {
      {1, 0}, {1, 3}, {1, 6}, {1, 9}, {1, 12}, {2, 0}, {2, 3}, {2, 6}, {2, 9}, {2, 12}, {3, 0}, {3, 3}};
  EXPECT_EQ(rows, expected);
  // Capacities of zero or less act like 1, so the step of 2 never shows.
  for (int32_t perPage : {1, 0, -4}) {
    EXPECT_EQ(Place(3, perPage, 2), (std::vector<std::pair<int32_t, float>>{{1, 0}, {2, 0}, {3, 0}})) << perPage;
  }
}

}  // namespace
}  // namespace invoice

}  // namespace seplin
