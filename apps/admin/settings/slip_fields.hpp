// The fields of the slip form in the two numberings the settings use: the
// slip item number 0-50 (input mode of each item, record 1) and the slip
// screen index 0-89 in four groups (input order, character kind and IME mode,
// records 5, 6, 7 and 22). The customer number (25) and the product number
// (50) have a screen index but no item number.
#pragma once

#include <cstdint>

#include "common/records/kanri_map.hpp"

namespace slipfield {

struct Group {
  int16_t base;       // screen index of the group's first field
  int16_t count;      // fields in the group
  const char* label;  // the group's list label on the input order screen
};

inline constexpr int kGroupCount = 4;
inline constexpr Group kGroups[kGroupCount] = {
    {0, 7, "頭書①(&H):"},
    {25, 11, "頭書②(&I):"},
    {50, 20, "明細(&P):"},
    {75, 15, "頭書③(&J):"},
};
// Fields of all groups together.
inline constexpr int kFieldCount = 53;
inline constexpr int kItemCount = kanri_company::kItemCount;

// The field's name at a screen index, as the input-item and field-mode
// screens show it; nullptr for an index that belongs to no field.
const char* FieldName(int screenIndex);
// The name the input order screen shows (one field is worded differently there).
const char* OrderFieldName(int screenIndex);
// Screen index of slip item number 0-50; -1 outside.
int ItemScreenIndex(int item);
// Screen index of the p-th field of all groups in index order (0-52); -1 outside.
int FieldScreenIndex(int position);

}  // namespace slipfield
