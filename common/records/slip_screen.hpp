// The slip screen index 0-89 that the per-field slip settings of the
// management ledger are indexed by (records 5 and 6 input order, 7 character
// kind, 22 IME mode): four groups of fields, one per block of the slip-entry
// form, in the order Enter walks them. Also the default input order of a new
// ledger (records 5 and 6).
#pragma once

#include <cstdint>
#include <utility>

#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"

namespace slipfield {

struct Group {
  int16_t base;   // screen index of the group's first field
  int16_t count;  // fields in the group
};

// 頭書① (the column boxes above the header), 頭書② (the header), 明細 (one
// line of the grid) and 頭書③ (the column boxes below the lines, totals,
// slip type and billing date).
inline constexpr int kGroupCount = 4;
inline constexpr Group kGroups[kGroupCount] = {{0, 7}, {25, 11}, {50, 20}, {75, 15}};
// Fields of all groups together.
inline constexpr int kFieldCount = 53;

// Record 5 of a new ledger: byte f = 1 where Enter passes over screen field f
// (0 = a stop): 社名-社・店コード, 伝票番号, most line columns and the totals.
inline void Fnc_FillDefaultMoveTarget(Typ_Kanri& rec) {
  constexpr std::pair<int, int> passed[] = {{26, 28}, {32, 32}, {51, 57}, {59, 63},
                                            {65, 66}, {68, 69}, {82, 89}};
  for (auto [first, last] : passed) {
    for (int i = first; i <= last; ++i) rec.KanriByte[i] = 1;
  }
}

// Record 6 of a new ledger: every field at its own place in its group.
inline void Fnc_FillDefaultMoveOrder(Typ_Kanri& rec) {
  for (const Group& g : kGroups) {
    for (int i = 0; i < g.count; ++i) rec.KanriByte[g.base + i] = static_cast<uint8_t>(i);
  }
}

}  // namespace slipfield
