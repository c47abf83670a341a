// The administration program's state around its management ledger, shared by
// all of its forms, and the ledger access they have in common: opening the
// ledger at a path into slot 0; the locked read-modify-write with which a
// settings screen stores one record is common/data/kanri_update.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "common/data/kanri_update.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"

namespace morvane {

// Full path of KANRI.QRV, rebuilt from CommonV4.INI before every use (the main
// form's Fnc_SetKanriFileName); empty while CommonV4.INI is missing.
extern std::string KanriPath;

// The own-slip-number kind (0-3) and the start number - 1 chosen in the
// numbering dialog. Both 0 when the program starts.
extern int16_t SelDenpyouNoKind;
extern int32_t SelDenpyouNoStart;

// Opens the ledger at `path` into slot 0 (random access, 256-byte records,
// read and write, shared; a missing file is created empty), closing what slot
// 0 held before. False with the error number when it cannot be opened.
bool Fnc_OpenKanriSlot(const std::string& path, int16_t& errNo);
// Closes slot 0 (nothing happens when it is not open).
void Fnc_CloseKanriSlot();

// Length in bytes of the ledger open in slot 0.
bool Fnc_KanriSlotLength(uint64_t& length);

// Data version (byte 97 of record 24) of the ledger at `path`; 0 for a
// missing, empty or unreadable ledger. Slot 0 is closed afterwards.
int32_t Fnc_ReadDataVersionAt(const std::string& path);

}  // namespace morvane
