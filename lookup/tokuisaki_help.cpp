/*
 * Lays out the customer lookup window and turns a customer search into list rows. HelpListMode is
 * read both when naming the items and when searching, so it must be set beforehand and stay
 * unchanged while the dialog is open. In mode 1 the company item is reduced to distinct names;
 * other searches list one row per entry.
 */
#include "lookup/tokuisaki_help.hpp"

#include <algorithm>

#include "common/search/ledger_search.hpp"
#include "common/search/slip_search.hpp"
#include "lookup/help_main.hpp"

namespace {
constexpr int32_t kMaxRows = 100;
constexpr int16_t kCompanyItem = 1;
}  // namespace

SFrm_TokuisakiHELP::SFrm_TokuisakiHELP(forms::Services& ui)
    : HelpListForm(ui, "SFrm_TokuisakiHELP", HelpSearchKind) {
  SetCaption("得意先一覧");
  Add(Text1, "Text1").Move(1740, 120, 4155, 315);
  Add(List1, "List1").Move(60, 540, 6555, 2400);
  Add(Command1, "Command1").Move(6000, 120, 615, 315);
  Add(Combo1, "Combo1").Move(60, 120, 1575, 300);
  Add(StatusBar1, "StatusBar1");
  DeclareFrame(6645, 3405);
}

std::vector<std::string> SFrm_TokuisakiHELP::SearchItems() const {
  if (HelpListMode == 1) return {"得意先№", "社名リスト", "店名"};
  return {"得意先№", "社名", "店名"};
}

void SFrm_TokuisakiHELP::Find(int16_t item, const std::string& key, lookup::HelpRows& found) {
  const bool companyList = HelpListMode == 1 && item == kCompanyItem;
  std::vector<std::string> keys, names;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  Fnc_SearchCustomer(item, kMaxRows, kMatchFrom, key, keys, names, recNos, count, pos);
  // This is the search's own count; in the company list it can exceed the number of rows, since
  // runs are merged below.
  found.count = count;
  found.tabStops = {item == 0 ? 20 : 44};
  // Only the entries that the arrays really hold.
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), keys.size(), names.size(), recNos.size()});
  std::string previous;
  for (std::size_t i = 0; i < n; ++i) {
    if (!companyList) {
      found.rows.push_back({keys[i] + "\t" + names[i], recNos[i]});
      continue;
    }
    // One row per run of equal company names, carrying the first customer of
    // the run; customers without a company name give none.
    const std::string& name = keys[i];
    if (!name.empty() && name != previous) found.rows.push_back({name, recNos[i]});
    // Updated for skipped entries too, so only neighbours are compared: A, A, B gives A and B, but
    // A, blank, A would give A twice.
    previous = name;
  }
}
