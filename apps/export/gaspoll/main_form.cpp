/*
 * Supplies XlsLedgerForm with the product ledger's files, searches and range layouts. The item
 * numbers tested in RangeLayoutOf, RangeNumberLedger and SearchLedger are positions in
 * SearchItemTable, so they must change together. The record numbers found go through AddRecord to
 * writer_, one row at a time.
 */
#include "apps/export/gaspoll/main_form.hpp"

#include "common/data/data_files.hpp"
#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"

namespace gaspoll {

namespace {

// Equals item 4 less one, the same step from item to key that the range search uses.
constexpr int16_t kNameKey = 3;

}  // namespace

SFrm_Main::SFrm_Main(forms::Services& ui, const XlsLedgerEnv& env)
    : XlsLedgerForm(ui, "Gaspoll4", env, XlsListKind::Products, 1575), writer_(Xls()) {}

std::vector<XlsExportForm::FileSet> SFrm_Main::FileSets() const {
  return {
      {Fnc_OpenKanriFiles, "管理ファイルがオープンできません。"},
      {Fnc_OpenSyouhinFiles, "商品ファイルがオープンできません。"},
  };
}

std::vector<XlsSearchItem> SFrm_Main::SearchItemTable() const {
  return {
      {"(全商品)", 'N', 1, ""},
      {"商品№", 'N', 8, ""},
      {"商品コード1", 'S', 13, ""},
      {"商品コード2", 'S', 13, ""},
      {"品名", 'S', 25, ""},
  };
}

XlsRangeLayout SFrm_Main::RangeLayoutOf(int index) const {
  if (index == 0) return XlsRangeLayout::None;
  return index == 4 ? XlsRangeLayout::Prefix : XlsRangeLayout::Range;
}

bool SFrm_Main::SearchLedger(int item, const std::string& from, const std::string& to, XlsFound& found) {
  found = XlsFound{};
  // Items 0 to 3 become selectors -1 to 2; only the name search goes on to the prefix match, where
  // to is unused.
  if (item <= 3) return Fnc_SelectSyouhin(static_cast<int16_t>(item - 1), from, to, found.recNos, found.count);
  std::vector<std::string> keys, names;
  int32_t pos = 0;
  return Fnc_SearchSyouhin(kNameKey, 0, kMatchPrefix, from, keys, names, found.recNos, found.count, pos);
}

}  // namespace gaspoll
