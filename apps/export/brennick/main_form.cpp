/*
 * Supplies XlsLedgerForm with the customer ledger's side of an export: the files to open, the
 * searches to offer and how each one runs. A row's position in SearchItemTable is the item number
 * that RangeLayoutOf, RangeNumberLedger and SearchLedger test, so a row moved there must be moved
 * in all of them. SearchLedger then yields the record numbers that AddRecord passes to writer_.
 */
#include "apps/export/brennick/main_form.hpp"

#include "common/data/data_files.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"

namespace brennick {

SFrm_Main::SFrm_Main(forms::Services& ui, const XlsLedgerEnv& env)
    : XlsLedgerForm(ui, "Brennick4", env, XlsListKind::Customers, 1455), writer_(Xls()) {}

std::vector<XlsExportForm::FileSet> SFrm_Main::FileSets() const {
  return {
      {Fnc_OpenKanriFiles, "管理ファイルがオープンできません。"},
      {Fnc_OpenCustomerFiles, "得意先ファイルがオープンできません。"},
  };
}

std::vector<XlsSearchItem> SFrm_Main::SearchItemTable() const {
  return {
      {"(全得意先)", 'N', 1, ""},
      {"得意先№", 'N', 8, ""},
      {"社名", 'S', 20, ""},
      {"店名", 'S', 20, ""},
  };
}

XlsRangeLayout SFrm_Main::RangeLayoutOf(int index) const {
  switch (index) {
    case 0: return XlsRangeLayout::None;
    case 1: return XlsRangeLayout::Range;
    default: return XlsRangeLayout::Prefix;
  }
}

bool SFrm_Main::SearchLedger(int item, const std::string& from, const std::string& to, XlsFound& found) {
  found = XlsFound{};
  // Items 0 and 1 become selectors -1 and 0 here, items 2 and 3 become keys 1 and 2 in the prefix
  // search below, which uses from alone and ignores to.
  if (item <= 1) return Fnc_SelectCustomer(static_cast<int16_t>(item - 1), from, to, found.recNos, found.count);
  std::vector<std::string> keys, names;
  int32_t pos = 0;
  return Fnc_SearchCustomer(static_cast<int16_t>(item - 1), 0, kMatchPrefix, from, keys, names, found.recNos,
                            found.count, pos);
}

}  // namespace brennick
