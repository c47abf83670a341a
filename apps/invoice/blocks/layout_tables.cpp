/*
 * Loads the invoice layout into one process-wide object, in three independent parts: ruled lines,
 * grid basis, and item slots with their print strings. Each loader starts from blank records,
 * ignores the read results and returns true. Floats are made finite on the way in, so the printing
 * code can calculate with them unchecked.
 */
#include "apps/invoice/blocks/layout_tables.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/data/record_access.hpp"

namespace seplin {

namespace invoice {

namespace {

float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// A float of the layout as a 32-bit count, halves to the even neighbour.
int32_t Count(float value, int32_t fallback) {
  // NaN must be caught first: it compares false with both limits and would reach the cast, which
  // is undefined for it. Under the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  if (!std::isfinite(value)) return fallback;
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (rounded < std::numeric_limits<int32_t>::min() || rounded > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(rounded);
}

// A layout item with every float made finite.
Typ_SeikyuItem Sane(Typ_SeikyuItem item) {
  item.ItemFontSize = Finite(item.ItemFontSize);
  item.ItemX = Finite(item.ItemX);
  item.ItemY = Finite(item.ItemY);
  for (PackedFloat& v : item.BaseValue) v = Finite(v);
  return item;
}

Typ_PrintFont BasisFont(const Typ_SeikyuItem& rec) {
  Typ_PrintFont font;
  font.FontName = rec.ItemFontName.Text(1);
  font.FontBold = rec.ItemBold != 0;
  font.FontSize = rec.ItemFontSize;
  return font;
}

}  // namespace

// The slot indexes the array unchecked, so it must lie from 0 to kItemSlotCount - 1.
std::string InvoiceLayout::PrintString(int slot) const {
  return SeikyuStrings[static_cast<std::size_t>(slot)].TextData.Text(3);
}

InvoiceLayout& Layout() {
  static InvoiceLayout layout;
  return layout;
}

bool Fnc_ReadKeisenData() {
  std::array<Typ_Keisen, kKeisenRecordCount> recs;
  for (int32_t i = 0; i < kKeisenRecordCount; ++i) {
    recs[static_cast<std::size_t>(i)] = Fnc_GetBlankKeisen();
    (void)Fnc_ReadKeisen(SprintRecKeisen + i, recs[static_cast<std::size_t>(i)], true);
  }
  std::vector<KeisenLine>& lines = Layout().Keisen;
  lines.clear();
  // A count of 200 becomes 160 and -1 becomes 0; unclamped, a negative count would turn into a
  // huge size in reserve.
  const int32_t count = std::clamp<int32_t>(recs[0].KeisenCount, 0, kKeisenCapacity);
  lines.reserve(static_cast<std::size_t>(count));
  for (int n = 0; n < count; ++n) {
    // KeisenRecordOf gives a record number of the file, so the first record's number is taken off
    // to index recs.
    const Typ_Keisen& rec = recs[static_cast<std::size_t>(KeisenRecordOf(n) - SprintRecKeisen)];
    const int p = KeisenPositionOf(n);
    KeisenLine line;
    line.x1 = Finite(rec.KeisenX1[p]);
    line.x2 = Finite(rec.KeisenX2[p]);
    line.y1 = Finite(rec.KeisenY1[p]);
    line.y2 = Finite(rec.KeisenY2[p]);
    line.width = rec.KeisenWidth[p];
    line.style = rec.KeisenStyle[p];
    line.kind = rec.KeisenKind[p];
    line.color = rec.KeisenColor[p];
    lines.push_back(line);
  }
  return true;
}

bool Fnc_ReadStdFontData() {
  InvoiceLayout& layout = Layout();
  Typ_SeikyuItem height = Fnc_GetBlankSeikyuItem();
  (void)Fnc_ReadSeikyuItem(SprintRecHeight, height, true);
  // Both counts are taken before Sane runs. Afterwards a NaN would already be 0 and count as 0
  // rows instead of the default.
  layout.LinesPerItem = Count(height.BaseValue[3], kDefaultLinesPerItem);
  layout.ItemsPerPage = Count(height.BaseValue[4], kDefaultItemsPerPage);
  height = Sane(height);
  layout.HeightFont = BasisFont(height);
  // Any option other than 0 stores 0, which means the height is measured from the font.
  layout.FixedRowHeight = height.BaseOption != 0 ? 0.0f : static_cast<float>(height.BaseValue[0]);
  layout.TopMargin = height.BaseValue[1];
  layout.LeftMargin = height.BaseValue[2];

  Typ_SeikyuItem width = Fnc_GetBlankSeikyuItem();
  (void)Fnc_ReadSeikyuItem(SprintRecWidth, width, true);
  width = Sane(width);
  layout.WidthFont = BasisFont(width);
  layout.FixedColWidth = width.BaseOption != 0 ? 0.0f : static_cast<float>(width.BaseValue[0]);
  layout.WidthRecord = width;
  return true;
}

bool Fnc_ReadFontData() {
  InvoiceLayout& layout = Layout();
  for (int slot = 0; slot < kItemSlotCount; ++slot) {
    // One record number serves both the item and its print string.
    const int32_t record = SprintRecItem(slot);
    Typ_SeikyuItem item = Fnc_GetBlankSeikyuItem();
    (void)Fnc_ReadSeikyuItem(record, item, true);
    layout.SeikyuItems[static_cast<std::size_t>(slot)] = Sane(item);
    Typ_Text256 text{};
    (void)Fnc_ReadSprintText256(record, text, true);
    layout.SeikyuStrings[static_cast<std::size_t>(slot)] = text;
  }
  return true;
}

}  // namespace invoice

}  // namespace seplin
