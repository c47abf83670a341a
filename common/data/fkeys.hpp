// The function-key table every program reads at start-up, and the input
// field colours of the editing forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/records/kanri.hpp"

// Function slots of the table.
namespace fkey {
inline constexpr int kDelete = 0;
inline constexpr int kList = 1;
inline constexpr int kPrint = 2;
inline constexpr int kNew = 3;
inline constexpr int kRegister = 4;
inline constexpr int kSearch = 5;
inline constexpr int kPrevious = 6;
inline constexpr int kNext = 7;
inline constexpr int kInsertLine = 8;
inline constexpr int kClose = 9;
}  // namespace fkey

// The process-wide copy the programs read at start-up.
extern Typ_FKeyTable FKeyTable;

// Record 23 as stored, or the default assignment when none was ever stored
// (key indexes of slots 2-9 all 0). A failed read gives false and an all-zero
// table.
bool Fnc_ReadFKeyTable(Typ_FKeyTable& table);
// Slots 0-9: F2 F3 F4 F6 F7 F8 F9 F10 F12 Esc; slots 10-19 are left alone.
bool Fnc_SetDefaultFKeyTable(Typ_FKeyTable& table);

// Function slots 0-9 in order.
inline constexpr int kAllFunctionSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The first of `order` (the function slots a form acts on, in the order it
// tests them) whose key code in FKeyTable is `keyCode`; -1 for none.
int Fnc_FKeySlotOf(int16_t keyCode, std::span<const int> order = kAllFunctionSlots);
// A button caption with the key of its function slot: "登録" -> "登録[F7]".
std::string Fnc_FKeyCaption(const std::string& caption, int slot);

// OLE colour values: blue, green, red from the high byte down; the top bit
// names a system colour.
extern uint32_t InputFocusColor;
extern uint32_t InputDisabledColor;
extern uint32_t InputNormalColor;
bool Fnc_SetInputColor();
