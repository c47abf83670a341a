#include "apps/slipentry/slip/slip_totals.hpp"

namespace tavrel {

namespace slipentry {
namespace {

// A running sum that remembers an overflow.
class Sum {
 public:
  void Add(const Currency& value) {
    int64_t next = 0;
    if (__builtin_add_overflow(total_.raw, value.raw, &next)) overflow_ = true;
    total_.raw = next;
  }
  std::string Text() const { return overflow_ ? "overflow" : total_.ToText(); }

 private:
  Currency total_{};
  bool overflow_ = false;
};

template <std::size_t N>
bool CorrectedValue(const FixedText<N>& field, Currency& value) {
  return ReadsAsGroupedNumber(field.Text(1), value);
}

// A corrected total: the sum over all lines of the corrected value where it
// reads as a number and the ordinary value elsewhere, when any line is corrected.
template <typename Corrected, typename Ordinary>
std::optional<std::string> CorrectedTotal(const Typ_DMeisai (&lines)[kLineRows], Corrected corrected, Ordinary ordinary) {
  Sum sum;
  bool any = false;
  for (const Typ_DMeisai& line : lines) {
    Currency value;
    if (CorrectedValue(corrected(line), value)) {
      any = true;
      sum.Add(value);
    } else {
      sum.Add(ordinary(line));
    }
  }
  if (!any) return std::nullopt;
  return sum.Text();
}

template <std::size_t N>
bool Fits(const std::optional<std::string>& text, const FixedText<N>&) {
  return !text || text->size() <= N;
}

template <std::size_t N>
void Store(FixedText<N>& field, const std::optional<std::string>& text) {
  field.Set(text ? *text : std::string());
}

}  // namespace

CorrectedTotals CorrectedTotalsOf(const Typ_DMeisai (&lines)[kLineRows]) {
  CorrectedTotals totals;
  // Quantities count in tenths on both sides: the corrected text holds the
  // digits of its tenths, Suuryou the tenths themselves.
  totals.suuryou = CorrectedTotal(
      lines, [](const Typ_DMeisai& l) -> const auto& { return l.TeiseiSuuryou; },
      [](const Typ_DMeisai& l) { return Currency::FromRaw(static_cast<int64_t>(l.Suuryou) * Currency::kScale); });
  totals.genka = CorrectedTotal(
      lines, [](const Typ_DMeisai& l) -> const auto& { return l.TeiseiGenkaKingaku; },
      [](const Typ_DMeisai& l) { return Currency(l.GenkaKingaku); });
  totals.baika = CorrectedTotal(
      lines, [](const Typ_DMeisai& l) -> const auto& { return l.TeiseiBaikaKingaku; },
      [](const Typ_DMeisai& l) { return Currency(l.BaikaKingaku); });
  return totals;
}

bool SetCorrectedTotals(Typ_DHead& head, const CorrectedTotals& totals) {
  if (!Fits(totals.suuryou, head.TeiseiGoukeiSuuryou) || !Fits(totals.genka, head.TeiseiGenkaKingakuGoukei) ||
      !Fits(totals.baika, head.TeiseiBaikaKingakuGoukei)) {
    return false;
  }
  Store(head.TeiseiGoukeiSuuryou, totals.suuryou);
  Store(head.TeiseiGenkaKingakuGoukei, totals.genka);
  Store(head.TeiseiBaikaKingakuGoukei, totals.baika);
  return true;
}

}  // namespace slipentry

}  // namespace tavrel
