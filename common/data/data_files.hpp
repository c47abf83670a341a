// Paths of the data files and the file sets that open them into the slots of
// FileNoTable.
#pragma once

#include <array>
#include <string>

#include "common/data/slot_table.hpp"

// Full path of the file of each first-set slot; "" until built.
extern std::array<std::string, dataslot::kFirstSetSlots> DataFilePath;
extern std::string HelpFilePath;

namespace dataio {

// Builds the path of every data file: the management ledger and the 42 other
// ledger and index files in `dataFolder`, the four per-installation files in
// `installFolder`. Both folders end with "/".
void BuildDataFilePaths(const std::string& dataFolder, const std::string& installFolder);
void ClearDataFilePaths();

// Opens one slot's file (range 256-511, read and write, shared, the slot's
// record length) from DataFilePath of its first-set slot.
bool OpenSlot(int slot);
// Closes one slot (a slot that is not open is passed over).
void CloseSlot(int slot);

// The management-ledger set alone, as Fnc_OpenKanriFiles opens it, without
// the read of record 4: for a program that never numbers or shows slips,
// which then never waits for a slip save elsewhere that holds the record.
bool OpenKanriSet();

}  // namespace dataio

// The file sets. Each opens its files in a fixed order; when one cannot be
// opened, the files the call opened are closed again and the result is
// false. The management-ledger set also sets DenpyouNoKind from record 4,
// waiting while a slip save elsewhere holds that record as a save waits for
// it (dataio::CounterWait, at most kCounterLockWaitMs); false when it cannot
// be read.
bool Fnc_OpenKanriFiles();
bool Fnc_OpenSyouhinFiles();
bool Fnc_OpenCustomerFiles();
bool Fnc_OpenDenpyouFiles();
bool Fnc_OpenKanriFile2();
bool Fnc_OpenSyouhinFiles2();
bool Fnc_OpenCustomerFiles2();
bool Fnc_OpenDenpyouFiles2();
bool Fnc_CloseKanriFile2();
bool Fnc_CloseSyouhinFiles();
bool Fnc_CloseSyouhinFiles2();
bool Fnc_CloseCustomerFiles();
bool Fnc_CloseCustomerFiles2();
bool Fnc_CloseDenpyouFiles();
bool Fnc_CloseDenpyouFiles2();
// Closes every slot of FileNoTable (the programs' shutdown).
bool Fnc_CloseAllFiles();
