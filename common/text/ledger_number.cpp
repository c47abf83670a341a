#include "common/text/ledger_number.hpp"

#include <string>

#include "common/records/fixed_text.hpp"
#include "common/records/kanri_map.hpp"

void Fnc_PadLedgerNoBox(forms::TextBox& box, const Typ_Kanri& option, LedgerNo ledger) {
  const bool customers = ledger == LedgerNo::Customers;
  const int fixed = customers ? kanri_option::kTokuiFixedDigits : kanri_option::kGoodsFixedDigits;
  const int digits = option.KanriByte[customers ? kanri_option::kTokuiDigits : kanri_option::kGoodsDigits];
  if (option.KanriByte[fixed] != 1) return;
  const std::string number = Fnc_CutNullTrim(box.Text(), 1);
  if (number.empty()) {
    box.SetText("");
    return;
  }
  const int length = forms::CharCount(number);
  if (length >= digits) return;
  box.SetText(std::string(static_cast<std::size_t>(digits - length), '0') + number);
}
