// 商品一覧: the product lookup. Searches the product number, product code 1,
// product code 2 or product name table from the search text onward and lists
// at most 100 products; the chosen row gives the GOODS record number.
//
//   HelpSelected = false;
//   HelpRecordNo = 0;
//   SFrm_SyouhinHELP dlg(ui);
//   dlg.Show(forms::vbModal);
//   if (HelpSelected) Fnc_ReadGoods(HelpRecordNo, goods);
#pragma once

#include "lookup/help_list_form.hpp"

class SFrm_SyouhinHELP : public lookup::HelpListForm {
 public:
  explicit SFrm_SyouhinHELP(forms::Services& ui);

 private:
  std::vector<std::string> SearchItems() const override;
  void Find(int16_t item, const std::string& key, lookup::HelpRows& found) override;
};
