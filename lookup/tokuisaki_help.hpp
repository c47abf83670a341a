// 得意先一覧: the customer lookup. Searches the customer number, company name
// or store name table from the search text onward and lists at most 100
// customers; as a company-name list (HelpListMode 1, item "社名リスト") it
// lists each company name once. The chosen row gives the TOKUI record number.
//
//   HelpSelected = false;
//   HelpRecordNo = 0;
//   SFrm_TokuisakiHELP dlg(ui);
//   dlg.Show(forms::vbModal);
//   if (HelpSelected) ... HelpRecordNo ...
#pragma once

#include "lookup/help_list_form.hpp"

class SFrm_TokuisakiHELP : public lookup::HelpListForm {
 public:
  explicit SFrm_TokuisakiHELP(forms::Services& ui);

 private:
  std::vector<std::string> SearchItems() const override;
  void Find(int16_t item, const std::string& key, lookup::HelpRows& found) override;
};
