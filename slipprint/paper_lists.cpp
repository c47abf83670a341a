/*
 * Both public functions read a printer's list and pass it to one shared helper that fills the box.
 * A false result means an exception was caught; an unreadable printer still gives true.
 */
#include "slipprint/paper_lists.hpp"

#include <exception>
#include <vector>

#include "slipprint/printer_setting.hpp"

namespace {

void Fill(forms::ComboBox& list, const std::vector<std::string>& names, const std::vector<int16_t>& ids,
          int32_t number) {
  int selected = -1;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list.AddItem(names[i]);
    // The index comes from the list itself, so number and name stay paired wherever the entry was
    // placed.
    list.SetItemData(list.NewIndex(), ids[i]);
    if (ids[i] == number) selected = list.NewIndex();
  }
  if (selected >= 0) list.SetListIndex(selected);
}

}  // namespace

bool Fnc_SetPaperBinCombo(forms::ComboBox& list, const std::string& printer, int32_t binNo) {
  try {
    list.Clear();
    int32_t count = 0;
    std::vector<int16_t> ids;
    std::vector<std::string> names;
    if (Fnc_GetPaperBinList(printer, count, ids, names)) Fill(list, names, ids, binNo);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool Fnc_SetPaperSizeCombo(forms::ComboBox& list, const std::string& printer, int32_t paperNo) {
  try {
    int32_t count = 0;
    std::vector<std::string> names;
    std::vector<int16_t> ids;
    const bool read = Fnc_GetPaperList(printer, count, names, ids);
    // Cleared after the read, so a read that throws leaves the old entries in place.
    list.Clear();
    if (read) Fill(list, names, ids, paperNo);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
