/*
 * Fills the function-key table from the ledger or from fixed defaults, and turns key codes into
 * function slots and button captions. Lookups and captions use the global FKeyTable, while the two
 * fill routines touch only the table passed in, so a program must fill the global one first.
 */
#include "common/data/fkeys.hpp"

#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/text/text_helpers.hpp"

Typ_FKeyTable FKeyTable{};
uint32_t InputFocusColor = 0;
uint32_t InputDisabledColor = 0;
uint32_t InputNormalColor = 0;

namespace {
constexpr int32_t kFKeyRecord = 23;
}

bool Fnc_SetDefaultFKeyTable(Typ_FKeyTable& table) {
  static constexpr int16_t kIndexes[10] = {1, 2, 3, 5, 6, 7, 8, 9, 11, 16};
  for (int s = 0; s < 10; ++s) {
    table.KeyIdx[s] = kIndexes[s];
    // Index n gives code 112 + n, so 1 becomes 113 (F2); index 16 is Esc, code 27.
    table.KeyCode[s] = static_cast<int16_t>(kIndexes[s] == 16 ? 27 : 112 + kIndexes[s]);
  }
  return true;
}

bool Fnc_ReadFKeyTable(Typ_FKeyTable& table) {
  dataio::Retry retry;
  if (!dataio::ReadRecord(dataslot::kKanri, kFKeyRecord, table, retry)) return false;
  bool stored = false;
  // Index 0 also means F1, so a table with all these slots on F1 counts as never stored.
  for (int s = 2; s <= 9; ++s) stored = stored || table.KeyIdx[s] != 0;
  if (!stored) Fnc_SetDefaultFKeyTable(table);
  return true;
}

bool Fnc_SetInputColor() {
  InputFocusColor = 0xC0FFFF;
  InputDisabledColor = 0xC0C0C0;
  InputNormalColor = 0x80000005;
  return true;
}

int Fnc_FKeySlotOf(int16_t keyCode, std::span<const int> order) {
  for (int slot : order) {
    if (slot >= 0 && slot < 20 && FKeyTable.KeyCode[slot] == keyCode) return slot;
  }
  return -1;
}

std::string Fnc_FKeyCaption(const std::string& caption, int slot) {
  std::string label;
  if (slot >= 0 && slot < 20) Fnc_GetFKeyLabel(FKeyTable.KeyCode[slot], label);
  return caption + "[" + label + "]";
}
