// Where the menu window and its buttons go: pure arithmetic of the page
// layout, the screen and the window's scale.
#pragma once

#include <cstdint>

#include "apps/menu/launcher/menu_file.hpp"
#include "platform/forms/services.hpp"

namespace menu {

struct PixelPoint {
  int left = 0;
  int top = 0;
  bool operator==(const PixelPoint&) const = default;
};

// The outer left and top of a window of the given outer size (pixels) by
// FormPosition: 0 centred on the whole screen, 2 top right, 3 bottom left,
// 4 bottom right of the work area, 1 and every other value its top left.
PixelPoint Fnc_WindowPosition(int32_t formPosition, const forms::ScreenInfo& screen, int windowWidth,
                              int windowHeight);

// Buttons are numbered down each column, then across.
constexpr int Fnc_GridSlot(int32_t rows, int column, int row) { return rows * column + row; }

// Top and left of the button in `column` and `row`, in scale units.
struct GridCell {
  int64_t top = 0;
  int64_t left = 0;
};
GridCell Fnc_GridCell(const MenuLayout& layout, int column, int row);

// Scale units of the window's inner area in twips: the inner area is
// scaleWidth x scaleHeight units.
class ScaleUnits {
 public:
  ScaleUnits(int innerWidth, int innerHeight, int32_t scaleWidth, int32_t scaleHeight)
      : inner_width_(innerWidth), inner_height_(innerHeight), scale_width_(scaleWidth), scale_height_(scaleHeight) {}
  // False (and `twips` unchanged) when the result does not fit.
  bool X(int64_t units, int& twips) const { return Convert(units, inner_width_, scale_width_, twips); }
  bool Y(int64_t units, int& twips) const { return Convert(units, inner_height_, scale_height_, twips); }

 private:
  static bool Convert(int64_t units, int inner, int32_t scale, int& twips);
  int inner_width_;
  int inner_height_;
  int32_t scale_width_;
  int32_t scale_height_;
};

}  // namespace menu
