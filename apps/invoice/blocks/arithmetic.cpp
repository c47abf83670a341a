/*
 * Computes slip amounts, tax and the printed texts of invoice detail lines. A flag picks the
 * selling or the cost fields, and a corrected value, where one is entered, takes the place of the
 * stored one. Sums are taken on the scaled integers in Currency::raw, so they gather no
 * floating-point error; the tax alone goes through double and is brought back to whole units.
 * PageCursor separately steps through the items of a page.
 */
#include "apps/invoice/blocks/arithmetic.hpp"

#include <cmath>
#include <limits>

#include "apps/invoice/blocks/patterns.hpp"
#include "apps/invoice/layout/seikyu_layout.hpp"
#include "common/dates/dates.hpp"
#include "common/numfmt/numfmt.hpp"

namespace seplin {

namespace invoice {

namespace {

// What a corrected text adds: blank adds the stored value, a number itself,
// any other text nothing.
Currency Corrected(const std::string& corrected, Currency stored) {
  if (corrected.empty()) return stored;
  Currency value;
  return ReadsAsNumber(corrected, value) ? value : Currency{};
}

// Pads on the left to seven characters, so "-12.5" gets two blanks in front. A longer text is
// returned whole, not cut.
std::string RightIn7(const numfmt::Number& value) {
  std::string text = value.Negative() ? "-" : "";
  text += value.IntegerDigits();
  if (!value.FractionDigits().empty()) text += "." + value.FractionDigits();
  if (text.size() >= 7) return text;
  return std::string(7 - text.size(), ' ') + text;
}

std::string Formatted(const numfmt::Number& value, int16_t width, int16_t decimals, uint8_t commaFlag,
                      const std::string& fill) {
  std::string text;
  (void)Fnc_FormatNumber(value, width, decimals, commaFlag == 1 ? 1 : 0, 10, fill, 0, text);
  return text;
}

}  // namespace

Currency SlipInvoiceAmount(const Typ_DHead& head, bool sellingSide) {
  return sellingSide ? Corrected(head.TeiseiBaikaKingakuGoukei.Text(1), head.BaikaKingakuGoukei)
                     : Corrected(head.TeiseiGenkaKingakuGoukei.Text(1), head.GenkaKingakuGoukei);
}

Currency InvoiceAmountOf(std::span<const Typ_DHead> heads, bool sellingSide) {
  Currency sum;
  for (const Typ_DHead& head : heads) sum.raw += SlipInvoiceAmount(head, sellingSide).raw;
  return sum;
}

Currency InvoiceTaxOf(Currency amount, const Typ_Tokui2& customer, int32_t baseRate, int32_t mode) {
  // Customers whose flag is not 1 are charged no tax, whatever rate is stored.
  if (customer.SyouhizeiUmu != 1) return Currency{};
  const Currency rateField = customer.SyouhizeiRitsu;
  // The customer's own rate goes first; a stored 0 means the base rate applies.
  const double rate = rateField.raw != 0 ? static_cast<double>(rateField.raw) / Currency::kScale
                                         : static_cast<double>(baseRate);
  const double tax = static_cast<double>(amount.raw) / Currency::kScale * (rate / 100.0);
  const double raw = std::nearbyint(tax * Currency::kScale);  // halves to even
  // Written as a negation so that NaN also ends here; the bound keeps the cast to int64_t in
  // range.
  if (!(std::fabs(raw) < 9.2e18)) return Currency{};
  const int64_t exact = static_cast<int64_t>(raw);
  int64_t add = 0;
  switch (mode) {
    case kTaxTruncate: add = 0; break;
    case kTaxRound: add = Currency::kScale / 2; break;
    // Adding nine tenths before the fraction is cut lifts 100.1 to 101, while 100.05 becomes
    // 100.95 and stays 100.
    case kTaxRoundUp: add = Currency::kScale * 9 / 10; break;
    // An unknown mode returns the tax with its fraction.
    default: return Currency::FromRaw(exact);
  }
  // On the magnitude, so a returned sale cancels the tax of the sale.
  const int64_t magnitude = exact < 0 ? -exact : exact;
  // The integer division drops the fraction. With kTaxRound, -100.5 is handled as 100.5 + 0.5 =
  // 101 and returned as -101.
  const int64_t rounded = (magnitude + add) / Currency::kScale * Currency::kScale;
  return Currency::FromRaw(exact < 0 ? -rounded : rounded);
}

std::string TenthsText(int32_t tenths) { return RightIn7(numfmt::Number::Scaled(tenths, 1)); }

DetailTexts DetailTextsOf(const Typ_DMeisai& line, bool sellingSide, const Typ_SeikyuItem& widthRecord) {
  DetailTexts t;
  t.hinmei = line.Hinmei.Text(1);
  t.kikaku = line.Kikaku.Text(1);
  t.code1 = line.SyouhinCode1.Text(1);
  t.code2 = line.SyouhinCode2.Text(1);
  t.iro = line.Iro.Text(1);
  t.irisu = TenthsText(line.Irisu);
  t.size = line.Size.Text(1);
  t.cases = TenthsText(line.Case);
  t.tani = line.Tani.Text(1);
  const std::string correctedQuantity = line.TeiseiSuuryou.Text(1);
  if (correctedQuantity.empty()) {
    t.quantity = TenthsText(line.Suuryou);
  } else {
    Currency q;
    // Not a number: printed empty, as a corrected amount that is not one.
    if (ReadsAsNumber(correctedQuantity, q)) t.quantity = RightIn7(numfmt::Number::Scaled(q.raw, 5));
  }
  const uint8_t priceComma = widthRecord.CommaFlag[kCommaUnitPrice];
  // The field is wider when separators are printed, leaving room for the commas; the amount below
  // does the same with 11 and 9.
  const int16_t priceWidth = priceComma == 1 ? 10 : 9;
  // Selling prices are printed without decimals, cost prices with two.
  t.unitPrice = sellingSide
                    ? Formatted(numfmt::Number(line.BaiTanka), priceWidth, 0, priceComma, " ")
                    : Formatted(numfmt::Number::Scaled(line.GenTanka.raw, 6), priceWidth, 2, priceComma, "0");
  const std::string corrected = (sellingSide ? line.TeiseiBaikaKingaku : line.TeiseiGenkaKingaku).Text(1);
  const Currency stored = sellingSide ? line.BaikaKingaku : line.GenkaKingaku;
  const uint8_t amountComma = widthRecord.CommaFlag[kCommaAmount];
  const int16_t amountWidth = amountComma == 1 ? 11 : 9;
  t.amount = corrected.empty() ? Formatted(numfmt::Number(stored), amountWidth, 0, amountComma, " ")
                               : Formatted(numfmt::Number(corrected), amountWidth, 0, amountComma, " ");
  // The page sum follows the slip totals' rule: a blank correction adds the stored amount, a text
  // that is no number adds zero.
  t.pageAmount = Corrected(corrected, stored);
  return t;
}

std::string SlipNumberText(const Typ_DHead& head) { return head.AiteDenpyouNo.Text(1); }

std::string InvoiceDateText(const Typ_DHead& head, int32_t basis, const std::string& pattern) {
  // Basis 1 and 2 choose their own date; any other value falls to HacchuDate.
  const FixedText<8>& field = basis == 1 ? head.NouhinDate : basis == 2 ? head.JitsuNouhinDate : head.HacchuDate;
  std::string date;
  // A date that cannot be normalised becomes empty, and a blank pattern returns the normalised
  // date as it is.
  if (!Fnc_NormalizeDateTime(field.Text(1), date, 1)) date.clear();
  if (Fnc_CutNullTrim(pattern, 3).empty()) return date;
  return FormatDatePattern(date, pattern);
}

bool PageCursor::Advance() {
  // True means no item is left, and the position is then unchanged. With 3 items and row_ at 1,
  // one call moves to row 2 and the next returns true.
  if (items_ > row_ + 1) {
    ++row_;
    offset_ += static_cast<float>(lines_);
    return false;
  }
  return true;
}

}  // namespace invoice

}  // namespace seplin
