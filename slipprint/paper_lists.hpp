// The drop-down lists of a printer's paper bins and papers, each entry
// carrying its number as item data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.hpp"

// Fills `list` with the bins of `printer` in the driver's order and selects
// the last entry numbered `binNo` (no selection when none is). A printer
// whose bins cannot be read leaves the list empty.
bool Fnc_SetPaperBinCombo(forms::ComboBox& list, const std::string& printer, int32_t binNo);
// The same with the papers of `printer` and `paperNo`.
bool Fnc_SetPaperSizeCombo(forms::ComboBox& list, const std::string& printer, int32_t paperNo);
