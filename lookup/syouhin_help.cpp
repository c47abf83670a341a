/*
 * Lays out the product lookup window and turns a product search into list rows. The base form is
 * given HelpSyouhinSearchKind and gets its item names and rows through the two overrides. An
 * item's position in the name list is also the number handed to the search and the index of its
 * tab stop, so these must keep one order.
 */
#include "lookup/syouhin_help.hpp"

#include <algorithm>

#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"
#include "lookup/help_main.hpp"

namespace {
constexpr int32_t kMaxRows = 100;
// Tab stop of each search item, in dialog units (twice the column).
constexpr int32_t kTabStops[] = {20, 30, 30, 54};
const forms::Font kFixedFont{"ＭＳ ゴシック", 9.75};
}  // namespace

SFrm_SyouhinHELP::SFrm_SyouhinHELP(forms::Services& ui)
    : HelpListForm(ui, "SFrm_SyouhinHELP", HelpSyouhinSearchKind) {
  SetCaption("商品一覧");
  SetFont(forms::Font{"ＭＳ Ｐゴシック", 9.75});
  Add(Text1, "Text1").Move(1980, 210, 4275, 315);
  Text1.SetFont(kFixedFont);
  Add(Combo1, "Combo1").Move(60, 210, 1815, 315);
  Combo1.SetFont(kFixedFont);
  Add(List1, "List1").Move(60, 630, 6975, 2400);
  Add(StatusBar1, "StatusBar1");
  Add(Command1, "Command1").Move(6360, 210, 615, 315);
  DeclareFrame(7095, 3495);
}

std::vector<std::string> SFrm_SyouhinHELP::SearchItems() const {
  return {"商品№", "商品コード1", "商品コード2", "品名"};
}

void SFrm_SyouhinHELP::Find(int16_t item, const std::string& key, lookup::HelpRows& found) {
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  Fnc_SearchSyouhin(item, kMaxRows, kMatchFrom, key, keys, names, recNos, count, pos);
  found.count = count;
  if (item >= 0 && item < static_cast<int16_t>(std::size(kTabStops))) found.tabStops = {kTabStops[item]};
  // Negative counts are raised to 0 before the cast, which would otherwise turn them into a huge
  // size. With a count of 5 but three names, three rows are listed.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), keys.size(), names.size(), recNos.size()});
  for (std::size_t i = 0; i < n; ++i) found.rows.push_back({keys[i] + "\t" + names[i], recNos[i]});
}
