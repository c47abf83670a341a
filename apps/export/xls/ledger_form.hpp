// The main form of the ledger exports (customers in Brennick, products in
// Gaspoll): the common export form with the range boxes laid out per search
// item (none, a from-to range, or one wide box for a name that the key
// begins with), laid out again and emptied whenever the form becomes active,
// one column-list dialog in the tool menu, and the limit of 65534 records.
#pragma once

#include <functional>
#include <string>

#include "apps/export/xls/export_form.hpp"
#include "apps/export/xls/item_lists.hpp"

enum class XlsRangeLayout { None, Range, Prefix };

// The search the run uses: search item, the two range texts (trimmed).
// Tests stand in for the ledger searches with it.
using XlsLedgerSearch =
    std::function<bool(int item, const std::string& from, const std::string& to, XlsFound& found)>;

struct XlsLedgerEnv : XlsExportEnv {
  XlsLedgerSearch search;  // empty: the program's search over its ledger
};

class XlsLedgerForm : public XlsExportForm {
 protected:
  XlsLedgerForm(forms::Services& ui, std::string caption, const XlsLedgerEnv& env, XlsListKind kind,
                int comboWidth);

  virtual XlsRangeLayout RangeLayoutOf(int index) const = 0;
  // The ledger's own search.
  virtual bool SearchLedger(int item, const std::string& from, const std::string& to, XlsFound& found) = 0;

  int DefaultSearchItem() const override { return 0; }
  const Kanri2XlsList* ItemList() const override { return &Fnc_XlsItemList(kind_).records; }
  void LayoutRangeBoxes(int index) override;
  bool Search(XlsFound& found) override;
  std::string LimitMessage(const XlsFound& found) const override;

 private:
  void Mnu_Tool_Sub_Click(int index);

  XlsListKind kind_;
  XlsLedgerSearch search_;
};
