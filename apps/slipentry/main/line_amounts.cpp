// The change processing of the line grid: every change of a line box is cut
// to its field's bytes and stored into the working line, and a quantity or a
// price runs on through the boxes it writes into the amounts and the slip
// totals. Amounts are exact decimals of the stored integers; nothing passes
// through a floating value.
#include <optional>
#include <string>

#include "apps/slipentry/main/slip_editor.hpp"
#include "apps/slipentry/slip/slip_totals.hpp"
#include "common/numfmt/numfmt.hpp"
#include "common/records/currency.hpp"
#include "common/text/text_helpers.hpp"

namespace tavrel {

namespace slipentry {

namespace {

std::string TrimText(const std::string& text) { return std::string(text::Trim(text)); }

using numfmt::WithoutCommas;

// value / 10^scale of a product of two stored integers; false when the
// product leaves the 64-bit range (no box can show it).
bool Product(int64_t a, int64_t b, int scale, numfmt::Number& out) {
  int64_t p = 0;
  if (__builtin_mul_overflow(a, b, &p)) return false;
  out = numfmt::Number::Scaled(p, scale);
  return true;
}

// A value as a box of `width` shows it: separators, no decimals, rounded by
// `mode`; "" when it does not fit.
std::string Shown(const numfmt::Number& value, int16_t width, int16_t mode) {
  std::string out;
  if (!Fnc_FormatNumber(value, width, 0, 1, mode, "0", 0, out)) return {};
  return TrimText(out);
}

// Tenths of a number typed in a quantity box: the integer part of ten times
// its value; false when it is no number or does not fit 32 bits.
bool TenthsOf(const std::string& text, int32_t& tenths) {
  Currency value;
  if (!ReadsAsGroupedNumber(text, value)) return false;
  const int64_t t = value.raw / 1000;
  if (t < INT32_MIN || t > INT32_MAX) return false;
  tenths = static_cast<int32_t>(t);
  return true;
}

// A stored corrected quantity: the digits of its tenths.
bool StoredTenths(const FixedText<7>& field, int32_t& tenths) {
  Currency value;
  if (field.IsBlank() || !ReadsAsNumber(field.Text(1), value)) return false;
  const int64_t t = value.raw / Currency::kScale;
  if (t < INT32_MIN || t > INT32_MAX) return false;
  tenths = static_cast<int32_t>(t);
  return true;
}

}  // namespace

void SlipEditor::SetGridBox(int16_t row, int16_t column, const std::string& text) {
  boxes_.MText01[row * kLineColumns + column].SetText(text);
}

bool SlipEditor::Fnc_ChangeMText01(int16_t index) {
  if (MText01Changing) return true;
  if (index < 0 || index >= kMText01Count) return false;
  struct Release {
    bool& guard;
    ~Release() { guard = false; }
  } release{MText01Changing};
  try {
    const int16_t row = static_cast<int16_t>(index / kLineColumns);
    const int16_t column = static_cast<int16_t>(index % kLineColumns);
    forms::TextBox& box = boxes_.MText01[index];
    Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
    const int16_t* mode = fields_.HasuuMode;
    std::string text;
    Fnc_CutAnsiLeft(box.Text(), MText01Bytes(column), text);

    switch (column) {
      case 0:
        RewriteBox(box, text, MText01Changing);
        return true;
      case 1: line.Hinmei.Set(text); break;
      case 2: line.Kikaku.Set(text); break;
      case 3: line.SyouhinCode1.Set(text); break;
      case 4: line.SyouhinCode2.Set(text); break;
      case 5: line.Iro.Set(text); break;
      case 7: line.Size.Set(text); break;
      case 9: line.Tani.Set(text); break;
      case 12: line.Hikiai.Set(text); break;
      case 13: line.Kubun.Set(text); break;
      case 6:
      case 8: {
        int32_t tenths = 0;
        if (!TenthsOf(text, tenths)) tenths = 0;
        (column == 6 ? line.Irisu : line.Case) = tenths;
        RewriteBox(box, text, MText01Changing);
        return QuantityFromCases(row);
      }
      case 10: {
        int32_t tenths = 0;
        line.TeiseiSuuryou.Set(TenthsOf(text, tenths) ? std::to_string(tenths) : std::string());
        RewriteBox(box, text, MText01Changing);
        return CorrectedFromQuantity(row);
      }
      case 11: {
        int32_t tenths = 0;
        line.Suuryou = TenthsOf(text, tenths) ? tenths : 0;
        RewriteBox(box, text, MText01Changing);
        return AmountsFromQuantity(row);
      }
      case 14: {
        Currency value;
        if (!ReadsAsGroupedNumber(text, value)) {
          text = "0.00";
          value = Currency{};
        }
        int64_t price = 0;
        if (__builtin_mul_overflow(static_cast<int64_t>(value.raw), int64_t{100}, &price)) return false;
        line.GenTanka = Currency::FromRaw(price);
        RewriteBox(box, TrimText(text), MText01Changing);
        return AmountsFromPrice(row, true);
      }
      case 15:
      case 18: {
        const numfmt::Number value = numfmt::Number::Grouped(text);
        const std::string shown = value.Valid() ? Shown(value, 11, mode[column == 15 ? 1 : 4]) : "";
        RewriteBox(box, shown, MText01Changing);
        (column == 15 ? line.TeiseiGenkaKingaku : line.TeiseiBaikaKingaku).Set(WithoutCommas(shown));
        return column == 15 ? fields_.Fnc_SumTeiseiGenka() : fields_.Fnc_SumTeiseiBaika();
      }
      case 16:
      case 17:
      case 19: {
        // Rounded once, from the digits as typed.
        numfmt::Number value = numfmt::Number::Grouped(text);
        if (!value.Valid()) value = numfmt::Number(0);
        const int16_t width = column == 17 ? 7 : 11;
        const std::string shown = Shown(value, width, mode[column == 16 ? 2 : column == 17 ? 3 : 5]);
        RewriteBox(box, shown, MText01Changing);
        Currency stored;
        if (!ReadsAsGroupedNumber(shown, stored)) stored = Currency{};
        if (column == 17) {
          line.BaiTanka = stored;
          return AmountsFromPrice(row, false);
        }
        (column == 16 ? line.GenkaKingaku : line.BaikaKingaku) = stored;
        // The corrected total counts this amount where the line has no
        // corrected one, so it follows at once.
        const bool total = PlainTotal(column == 16);
        const bool corrected = column == 16 ? fields_.Fnc_SumTeiseiGenka() : fields_.Fnc_SumTeiseiBaika();
        return total && corrected;
      }
      default:
        return true;
    }
    RewriteBox(box, text, MText01Changing);
    return true;
  } catch (...) {
    return false;
  }
}

bool SlipEditor::QuantityFromCases(int16_t row) {
  const Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  std::string text = "0";
  if (line.Irisu != 0) {
    const int64_t tenths = static_cast<int64_t>(line.Case) * line.Irisu / 10;
    text = tenths == 0 ? "0" : display::Tenths(tenths);
    // A quantity the 数量 box cannot hold is no quantity: the box would keep
    // only its first bytes.
    if (text.size() > static_cast<std::size_t>(MText01Bytes(11))) text = "0";
  }
  SetGridBox(row, 11, text);
  return true;
}

bool SlipEditor::AmountsFromQuantity(int16_t row) {
  const Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  const int16_t* mode = fields_.HasuuMode;
  numfmt::Number genka(0), baika(0);
  bool genkaFits = true, baikaFits = true;
  if (line.Suuryou != 0) {
    if (line.GenTanka.raw != 0) genkaFits = Product(line.GenTanka.raw, line.Suuryou, 7, genka);
    if (line.BaiTanka.raw != 0) baikaFits = Product(line.BaiTanka.raw, line.Suuryou, 5, baika);
  }
  SetGridBox(row, 16, genkaFits ? Shown(genka, 11, mode[2]) : "");
  SetGridBox(row, 19, baikaFits ? Shown(baika, 11, mode[5]) : "");
  const bool quantity = QuantityTotal();
  // The corrected quantity total counts this quantity where the line has no
  // corrected one.
  const bool correctedQuantity = CorrectedQuantityTotal();
  const bool corrected = fields_.Fnc_SumTeiseiGenka() && fields_.Fnc_SumTeiseiBaika();
  return quantity && correctedQuantity && corrected;
}

bool SlipEditor::CorrectedFromQuantity(int16_t row) {
  Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  const int16_t* mode = fields_.HasuuMode;
  std::string genka, baika;
  int32_t corrected = 0;
  if (StoredTenths(line.TeiseiSuuryou, corrected)) {
    numfmt::Number value(0);
    if (line.GenTanka.raw != 0 && Product(line.GenTanka.raw, corrected, 7, value)) genka = Shown(value, 11, mode[1]);
    if (line.BaiTanka.raw != 0 && Product(line.BaiTanka.raw, corrected, 5, value)) baika = Shown(value, 11, mode[4]);
  }
  line.TeiseiGenkaKingaku.Set(WithoutCommas(genka));
  line.TeiseiBaikaKingaku.Set(WithoutCommas(baika));
  SetGridBox(row, 15, genka);
  SetGridBox(row, 18, baika);
  const bool sums = fields_.Fnc_SumTeiseiGenka() && fields_.Fnc_SumTeiseiBaika();
  return CorrectedQuantityTotal() && sums;
}

bool SlipEditor::AmountsFromPrice(int16_t row, bool cost) {
  Typ_DMeisai& line = slip_.DMeisaiBuff[kWorking][row];
  const int16_t* mode = fields_.HasuuMode;
  const int64_t price = cost ? line.GenTanka.raw : line.BaiTanka.raw;
  const int scale = cost ? 7 : 5;
  numfmt::Number amount(0);
  bool fits = true;
  if (line.Suuryou != 0) fits = Product(price, line.Suuryou, scale, amount);
  SetGridBox(row, cost ? 16 : 19, fits ? Shown(amount, 11, mode[cost ? 2 : 5]) : "");

  // The corrected amount of this side follows the new price.
  std::string corrected;
  int32_t quantity = 0;
  if (StoredTenths(line.TeiseiSuuryou, quantity)) {
    numfmt::Number value(0);
    if (Product(price, quantity, scale, value)) corrected = Shown(value, 11, mode[cost ? 1 : 4]);
  }
  (cost ? line.TeiseiGenkaKingaku : line.TeiseiBaikaKingaku).Set(WithoutCommas(corrected));
  SetGridBox(row, cost ? 15 : 18, corrected);
  return cost ? fields_.Fnc_SumTeiseiGenka() : fields_.Fnc_SumTeiseiBaika();
}

bool SlipEditor::PlainTotal(bool cost) {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  int64_t sum = 0;
  for (const Typ_DMeisai& line : slip_.DMeisaiBuff[kWorking]) {
    if (__builtin_add_overflow(sum, (cost ? line.GenkaKingaku : line.BaikaKingaku).raw, &sum)) return false;
  }
  Currency& total = cost ? head.GenkaKingakuGoukei : head.BaikaKingakuGoukei;
  total = Currency::FromRaw(sum);
  boxes_.RText02[cost ? 23 : 25].SetText(display::Amount(total, 11, fields_.HasuuMode[cost ? 6 : 8]));
  return true;
}

bool SlipEditor::QuantityTotal() {
  int64_t sum = 0;
  for (const Typ_DMeisai& line : slip_.DMeisaiBuff[kWorking]) sum += line.Suuryou;
  if (sum < INT32_MIN || sum > INT32_MAX) return false;
  slip_.DHeadBuff[kWorking].GoukeiSuuryou = static_cast<int32_t>(sum);
  boxes_.RText02[21].SetText(display::Tenths(sum));
  return true;
}

bool SlipEditor::CorrectedQuantityTotal() {
  Typ_DHead& head = slip_.DHeadBuff[kWorking];
  // Once a line is corrected, every line counts: its corrected quantity, or
  // its quantity where it has none.
  const std::optional<std::string> digits = CorrectedTotalsOf(slip_.DMeisaiBuff[kWorking]).suuryou;
  Currency sum;
  if (!digits || !ReadsAsNumber(*digits, sum)) {
    head.TeiseiGoukeiSuuryou.Set("");
    boxes_.RText02[22].SetText("");
    return true;
  }
  // A total beyond the field's 7 characters stays off the header; the save
  // sums the lines again and refuses it.
  head.TeiseiGoukeiSuuryou.Set(digits->size() <= sizeof head.TeiseiGoukeiSuuryou ? *digits : std::string());
  boxes_.RText02[22].SetText(display::Tenths(sum.raw / Currency::kScale));
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
