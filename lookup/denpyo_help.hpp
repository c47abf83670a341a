// 伝票一覧: the slip lookup of the slip-entry program. Searches the own slip
// number, partner slip number, order date or delivery date table from the
// search text onward (a date typed in any form the date normaliser accepts)
// and lists at most 100 live slips; deleted slips never appear. The chosen
// row gives the DHEAD record number.
//
//   HelpSelected = false;
//   HelpRecordNo = 0;
//   SFrm_DenpyoHELP dlg(ui);
//   dlg.Show(forms::vbModal);
//   if (HelpSelected) ... load slip HelpRecordNo ...
#pragma once

#include "lookup/help_list_form.hpp"

class SFrm_DenpyoHELP : public lookup::HelpListForm {
 public:
  explicit SFrm_DenpyoHELP(forms::Services& ui);

 private:
  std::vector<std::string> SearchItems() const override;
  void Find(int16_t item, const std::string& key, lookup::HelpRows& found) override;
};
