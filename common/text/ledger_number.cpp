/*
 * Pads customer and product numbers with leading zeros as the option record asks, either as a
 * string or directly in a text box.
 */
#include "common/text/ledger_number.hpp"

#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"

LedgerNoFill Fnc_LedgerNoFill(const Typ_Kanri& option, LedgerNo ledger) {
  const bool customers = ledger == LedgerNo::Customers;
  const int fixed = customers ? kanri_option::kTokuiFixedDigits : kanri_option::kGoodsFixedDigits;
  const int digits = customers ? kanri_option::kTokuiDigits : kanri_option::kGoodsDigits;
  return {option.KanriByte[fixed] == 1, option.KanriByte[digits]};
}

std::string Fnc_PadLedgerNo(std::string_view number, const LedgerNoFill& fill) {
  std::string padded = Fnc_CutNullTrim(number, 1);
  const int length = forms::CharCount(padded);
  // With width 6, "12" becomes "000012" while "1234567" stays uncut. An empty number stays empty
  // instead of turning into zeros.
  if (fill.zeroFill && !padded.empty() && length < fill.width) {
    padded.insert(0, static_cast<std::size_t>(fill.width - length), '0');
  }
  return padded;
}

void Fnc_PadLedgerNoBox(forms::TextBox& box, const Typ_Kanri& option, LedgerNo ledger) {
  const LedgerNoFill fill = Fnc_LedgerNoFill(option, ledger);
  if (!fill.zeroFill) return;
  const std::string number = Fnc_CutNullTrim(box.Text(), 1);
  const std::string padded = Fnc_PadLedgerNo(number, fill);
  // An empty number is written back too, so a box holding only spaces ends up empty.
  if (number.empty() || padded != number) box.SetText(padded);
}
