#include "lookup/help_main.hpp"

#include <limits>

bool HelpSelected = false;
int32_t HelpRecordNo = 0;
int16_t HelpListMode = 0;
int16_t HelpSearchKind = 0;
int16_t HelpSyouhinSearchKind = 0;
int16_t HelpDenpyouSearchKind = 0;

namespace {
// Horizontal dialog base unit of the system font, in pixels. List boxes take
// their tab stops in quarters of the average character width of their own
// font; a dialog unit is a quarter of the base unit, so a stop of 2n dialog
// units lands at 4n quarters: column n of the list's fixed-pitch font.
constexpr int32_t kDialogBaseUnitX = 8;
}  // namespace

bool Fnc_SetListTabStops(forms::ListBox& list, int16_t count, const std::vector<int32_t>& stops) {
  if (count < 0 || static_cast<std::size_t>(count) > stops.size()) return false;
  const int64_t unit = kDialogBaseUnitX / 4;
  std::vector<int32_t> quarters;
  quarters.reserve(static_cast<std::size_t>(count));
  for (int16_t i = 0; i < count; ++i) {
    const int64_t stop = static_cast<int64_t>(stops[static_cast<std::size_t>(i)]) * unit;
    if (stop > std::numeric_limits<int32_t>::max() || stop < std::numeric_limits<int32_t>::min()) return false;
    quarters.push_back(static_cast<int32_t>(stop));
  }
  list.SetTabStops(std::move(quarters));
  return true;
}
