/*
 * Turns layout numbers into positions: the window's corner in pixels, a button's cell in scale
 * units, and scale units into twips. The functions keep no state, so the order of calls does not
 * matter.
 */
#include "apps/menu/launcher/menu_screen.hpp"

#include <climits>
#include <cmath>

namespace menu {

PixelPoint Fnc_WindowPosition(int32_t formPosition, const forms::ScreenInfo& screen, int windowWidth,
                              int windowHeight) {
  const int workRight = screen.workLeft + screen.workWidth;
  const int workBottom = screen.workTop + screen.workHeight;
  switch (formPosition) {
    case 0: return {(screen.width - windowWidth) / 2, (screen.height - windowHeight) / 2};
    case 2: return {workRight - windowWidth, screen.workTop};
    case 3: return {screen.workLeft, workBottom - windowHeight};
    case 4: return {workRight - windowWidth, workBottom - windowHeight};
    default: return {screen.workLeft, screen.workTop};
  }
}

GridCell Fnc_GridCell(const MenuLayout& layout, int column, int row) {
  GridCell cell;
  // Widened to 64 bits before adding and multiplying, so a large row times its pitch does not
  // overflow. Spacing 10, height 30 and row 2 give GridTop + 80.
  cell.top = static_cast<int64_t>(layout.GridTop) +
             static_cast<int64_t>(row) * (static_cast<int64_t>(layout.RowSpacing) + layout.ButtonHeight);
  cell.left = static_cast<int64_t>(layout.GridLeft) +
              static_cast<int64_t>(column) * (static_cast<int64_t>(layout.ColumnSpacing) + layout.ButtonWidth);
  return cell;
}

bool ScaleUnits::Convert(int64_t units, int inner, int32_t scale, int& twips) {
  if (scale <= 0) return false;
  // In the default rounding mode halves go to the even number: 5 units * 100 / 200 = 2.5 gives 2.
  const double v = std::nearbyint(static_cast<double>(units) * inner / scale);
  // Tested before the cast, because converting an out-of-range double to int is undefined.
  if (!(v >= INT_MIN && v <= INT_MAX)) return false;
  twips = static_cast<int>(v);
  return true;
}

}  // namespace menu
