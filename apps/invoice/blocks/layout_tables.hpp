// The invoice layout as the print run and the layout image hold it in memory:
// the 61 item slots with their print strings, the grid basis of records 1 and
// 2, the detail rows per page and the ruled lines. One set per process; each
// loader overwrites its part, and the run reloads all of it at its start.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "apps/invoice/layout/seikyu_layout.hpp"
#include "apps/invoice/print/mdl_print.hpp"
#include "common/records/invoice_layout.hpp"
#include "common/records/kanri.hpp"

namespace seplin {

namespace invoice {

// Detail rows per page and grid rows per detail item when record 1 holds no
// usable value.
inline constexpr int32_t kDefaultLinesPerItem = 2;
inline constexpr int32_t kDefaultItemsPerPage = 19;
// Twenty ruled-line records of eight lines each.
inline constexpr int32_t kKeisenCapacity = kKeisenRecordCount * kKeisenPerRecord;

struct KeisenLine {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;  // grid units
  int16_t width = 0;
  int16_t style = 0;
  int16_t kind = 0;
  int32_t color = 0;
};

struct InvoiceLayout {
  std::array<Typ_SeikyuItem, kItemSlotCount> SeikyuItems{};
  std::array<Typ_Text256, kItemSlotCount> SeikyuStrings{};
  int32_t LinesPerItem = kDefaultLinesPerItem;
  int32_t ItemsPerPage = kDefaultItemsPerPage;

  // The grid basis.
  Typ_PrintFont HeightFont;
  Typ_PrintFont WidthFont;
  float FixedRowHeight = 0;  // 0: measured from HeightFont
  float FixedColWidth = 0;   // 0: measured from WidthFont
  float TopMargin = 0;
  float LeftMargin = 0;
  Typ_SeikyuItem WidthRecord{};  // record 2 whole, for its comma flags

  std::vector<KeisenLine> Keisen;

  // CommaFlag(index) of record 2.
  uint8_t CommaFlag(int index) const { return WidthRecord.CommaFlag[index]; }
  // The print string of a slot, cut at its first NUL and trimmed on the right.
  std::string PrintString(int slot) const;
};

// The process-wide layout.
InvoiceLayout& Layout();

// The ruled lines of SPRINT.QRV records 3-22. The count of record 3 is taken
// within 0-160, so no line past the twentieth record is ever read or drawn.
bool Fnc_ReadKeisenData();
// Records 1 and 2: the basis fonts, the fixed row height and column width
// (0 unless the record's option is 0), the margins, the lines per item and
// items per page (rounded half to even; a value that is not finite or beyond
// the 32-bit range counts as 2 or 19). Any other value that is not finite
// counts as 0.
bool Fnc_ReadStdFontData();
// The 61 items and their print strings. A record that cannot be read stays
// blank: its print flag is 0 and its print string empty.
bool Fnc_ReadFontData();

}  // namespace invoice

}  // namespace seplin
