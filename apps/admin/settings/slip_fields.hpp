// The fields of the slip form in the two numberings the settings use: the
// slip item number 0-50 (input mode of each item, record 1) and the slip
// screen index 0-89 in four groups (input order, character kind and IME mode,
// records 5, 6, 7 and 22; the groups themselves are in
// common/records/slip_screen.hpp). The customer number (25) and the product
// number (50) have a screen index but no item number.
#pragma once

#include <cstdint>

#include "common/records/kanri_map.hpp"
#include "common/records/slip_screen.hpp"

namespace morvane {

namespace slipfield {

// The groups and the defaults of common/records/slip_screen.hpp.
using namespace ::slipfield;

// The groups' list labels on the input order screen.
inline constexpr const char* kGroupLabels[kGroupCount] = {
    "頭書①(&H):",
    "頭書②(&I):",
    "明細(&P):",
    "頭書③(&J):",
};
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

}  // namespace morvane
