#include "lookup/denpyo_help.hpp"

#include <algorithm>

#include "common/dates/dates.hpp"
#include "common/search/slip_search.hpp"
#include "lookup/help_main.hpp"
#include "platform/forms/keys.hpp"

namespace {
constexpr int32_t kMaxRows = 100;
constexpr int16_t kLiveOnly = 1;
constexpr int16_t kOwnNoItem = 0;
constexpr int16_t kOrderDateItem = 2;
constexpr int16_t kDeliveryDateItem = 3;
constexpr int kOwnNoWidth = 8;
constexpr int16_t kDateMode = 1;
// The two tab stops of each search item, in dialog units (twice the column).
constexpr int32_t kTabStops[][2] = {{20, 64}, {26, 70}, {24, 68}, {24, 68}};

bool IsDateItem(int16_t item) { return item == kOrderDateItem || item == kDeliveryDateItem; }

// The own slip number right-aligned in eight characters. A longer number is
// shown whole rather than cut.
std::string RightAligned(const std::string& number) {
  const int length = forms::CharCount(number);
  return length >= kOwnNoWidth ? number : std::string(static_cast<std::size_t>(kOwnNoWidth - length), ' ') + number;
}

// A "YYYYMMDD" key as "yyyy/mm/dd"; empty for a key that is no date.
std::string ShownDate(const std::string& key) {
  std::string date;
  if (!Fnc_NormalizeDateTime(key, date, kDateMode)) date.clear();
  return date;
}
}  // namespace

SFrm_DenpyoHELP::SFrm_DenpyoHELP(forms::Services& ui)
    : HelpListForm(ui, "SFrm_DenpyoHELP", HelpDenpyouSearchKind) {
  SetCaption("伝票一覧");
  Add(Text1, "Text1").Move(1740, 240, 3855, 315);
  Add(Command1, "Command1").Move(5700, 240, 615, 315);
  Add(StatusBar1, "StatusBar1");
  Add(List1, "List1").Move(60, 660, 6255, 2400);
  Add(Combo1, "Combo1").Move(60, 240, 1575, 300);
  DeclareFrame(6375, 3480);
}

std::vector<std::string> SFrm_DenpyoHELP::SearchItems() const {
  return {"自社伝票№", "相手先伝票№", "発注日", "納品日"};
}

void SFrm_DenpyoHELP::Find(int16_t item, const std::string& typed, lookup::HelpRows& found) {
  std::string key = typed;
  if (IsDateItem(item)) {
    // A date the normaliser understands becomes the "YYYYMMDD" of the keys;
    // anything else is searched as typed.
    std::string date;
    if (Fnc_NormalizeDateTime(typed, date, kDateMode) && !date.empty()) {
      date.erase(std::remove(date.begin(), date.end(), '/'), date.end());
      key = date;
    }
  }
  std::vector<std::string> keys, syaNames, tenNames, aiteNos, hacchuDates, nouhinDates, jitsuDates;
  std::vector<Currency> ownNos;
  std::vector<int32_t> recNos;
  int32_t count = 0, pos = 0;
  Fnc_SearchDenpyou(item, kMaxRows, kMatchFrom, key, keys, ownNos, syaNames, tenNames, aiteNos, hacchuDates,
                    nouhinDates, jitsuDates, recNos, count, pos, kLiveOnly);
  found.count = count;
  if (item >= 0 && item < static_cast<int16_t>(std::size(kTabStops))) {
    found.tabStops = {kTabStops[item][0], kTabStops[item][1]};
  }
  const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), keys.size(), syaNames.size(),
                                  tenNames.size(), recNos.size()});
  for (std::size_t i = 0; i < n; ++i) {
    std::string first = keys[i];
    if (item == kOwnNoItem) {
      first = RightAligned(keys[i]);
    } else if (IsDateItem(item)) {
      first = ShownDate(keys[i]);
    }
    found.rows.push_back({first + "\t" + syaNames[i] + "\t" + tenNames[i], recNos[i]});
  }
}
