/*
 * Keeps the file number of the management ledger in its entry of the shared slot table, where 0
 * means closed. Opening first closes what the slot held, so a failed open leaves it closed. The
 * version lookup goes through the same slot and therefore displaces a ledger that was open there.
 */
#include "apps/admin/ledger/ledger_file.hpp"

#include "common/startup/data_paths.hpp"

namespace morvane {

std::string KanriPath;
int16_t SelDenpyouNoKind = 0;
int32_t SelDenpyouNoStart = 0;

bool Fnc_OpenKanriSlot(const std::string& path, int16_t& errNo) {
  errNo = 0;
  Fnc_CloseKanriSlot();
  int16_t fileNo = 0;
  if (!Fnc_OpenRandomFile(path, fileNo, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared,
                          static_cast<int16_t>(dataslot::RecordLength(dataslot::kKanri)), errNo)) {
    return false;
  }
  FileNoTable[dataslot::kKanri] = fileNo;
  return true;
}

void Fnc_CloseKanriSlot() {
  int16_t& fileNo = FileNoTable[dataslot::kKanri];
  if (fileNo == 0) return;
  int16_t err = 0;
  Fnc_CloseFileNo(fileNo, err);
  fileNo = 0;
}

bool Fnc_KanriSlotLength(uint64_t& length) {
  length = 0;
  int16_t err = 0;
  const int16_t fileNo = FileNoTable[dataslot::kKanri];
  return fileNo != 0 && fileio::FileLength(fileNo, length, err);
}

int32_t Fnc_ReadDataVersionAt(const std::string& path) {
  int16_t err = 0;
  int32_t version = 0;
  // A failed open skips the read, so the 0 set above is returned.
  if (Fnc_OpenKanriSlot(path, err)) Fnc_ReadDataVersion(version);
  Fnc_CloseKanriSlot();
  return version;
}

}  // namespace morvane
