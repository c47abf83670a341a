// The slip print settings of one turnaround type as KANRI2.QRV keeps them:
// the printer, the print options, the margins and layout item offsets, and
// the paper bin and size (record numbers in common/records/kanri2_map.hpp).
#pragma once

#include <cstdint>

#include "common/records/kanri.hpp"

// The turnaround type whose print settings are edited or tested: 0 = type 1,
// 1 = type 2. Set by the menu items that open the print dialogs.
extern int16_t PrintSettingType;

struct Typ_SlipPrintSettings {
  Typ_Text256 printer;
  Typ_PrintOption option;
  Typ_KanriRaw coord;
  Typ_KanriRaw paper;
};

// Reads the four records of turnaround type `type` (0 or 1) whole; a record
// never written reads blank. False at the first read that fails (another
// type, a record locked for the whole retry budget); `settings` is then
// unchanged.
bool Fnc_ReadSlipPrintSettings(int32_t type, Typ_SlipPrintSettings& settings);

// Writes the printer, print-option and paper records of turnaround type
// `type` (the coordinates are the layout dialog's), each whole under its
// record lock, in that order. False at the first write that fails (or for
// another type); the records before it are written.
bool Fnc_WriteSlipPrintSettings(int32_t type, const Typ_Text256& printer, const Typ_PrintOption& option,
                                const Typ_KanriRaw& paper);
