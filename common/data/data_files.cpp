#include "common/data/data_files.hpp"

#include <initializer_list>

#include "common/data/record_lock.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "common/records/kanri.hpp"
#include "common/records/kanri_map.hpp"
#include "platform/files/file_handle.hpp"

std::array<std::string, dataslot::kFirstSetSlots> DataFilePath;
std::string HelpFilePath;

namespace dataio {
namespace {

using dataslot::kCustomerSet;
using dataslot::kGoodsSet;
using dataslot::kKanriSet;
using dataslot::kSlipSet;

// Opens the files of a set in order. When one cannot be opened, the files
// this call opened are closed again, so a failed set leaves no handle behind.
template <std::size_t N>
bool OpenSet(const int (&set)[N], bool second) {
  for (std::size_t i = 0; i < N; ++i) {
    if (!OpenSlot(second ? dataslot::Second(set[i]) : set[i])) {
      for (std::size_t j = 0; j < i; ++j) CloseSlot(second ? dataslot::Second(set[j]) : set[j]);
      return false;
    }
  }
  return true;
}

template <std::size_t N>
bool CloseSet(const int (&set)[N], bool second) {
  for (int slot : set) CloseSlot(second ? dataslot::Second(slot) : slot);
  return true;
}

}  // namespace

void BuildDataFilePaths(const std::string& dataFolder, const std::string& installFolder) {
  for (int slot = 0; slot < static_cast<int>(DataFilePath.size()); ++slot) {
    const char* name = dataslot::FileName(slot);
    if (!*name) {
      DataFilePath[static_cast<std::size_t>(slot)].clear();
      continue;
    }
    DataFilePath[static_cast<std::size_t>(slot)] = (dataslot::PerInstallation(slot) ? installFolder : dataFolder) + name;
  }
}

void ClearDataFilePaths() {
  for (auto& p : DataFilePath) p.clear();
}

bool OpenSlot(int slot) {
  const int first = dataslot::FirstSetSlot(slot);
  if (first < 0) return false;
  // A slot still open from before is closed first, so its handle is not lost.
  CloseSlot(slot);
  int16_t no = 0, err = 0;
  if (!Fnc_OpenRandomFile(DataFilePath[static_cast<std::size_t>(first)], no, fileio::kRangeHigh,
                          fileio::kAccessReadWrite, fileio::kLockShared,
                          static_cast<int16_t>(dataslot::RecordLength(slot)), err)) {
    return false;
  }
  FileNoTable[static_cast<std::size_t>(slot)] = no;
  return true;
}

void CloseSlot(int slot) {
  int16_t err;
  auto& no = FileNoTable[static_cast<std::size_t>(slot)];
  if (no != 0) {
    Fnc_CloseFileNo(no, err);
    no = 0;
  }
}

bool OpenKanriSet() { return OpenSet(kKanriSet, false); }

}  // namespace dataio

using namespace dataio;

bool Fnc_OpenKanriFiles() {
  const bool opened = OpenKanriSet();
  // The own-slip-number kind; unknown values are 0. Record 4 is held by a
  // slip save on another workstation for a moment at a time: wait for it as
  // a save waits for it, rather than start with a numbering kind guessed as 0.
  Typ_Kanri rec;
  dataio::CounterWait bound;
  dataio::Retry retry;
  bool read = false;
  while (!(read = dataio::ReadRecord(dataslot::kKanri, KanriRecDenpyou, rec, retry))) {
    if (retry.LastError() != files::kErrSharing || !bound.Next(retry)) break;
  }
  DenpyouNoKind = kanri4::ValidKind(rec.KanriLong[kanri4::kDenpyouNoKind]);
  return opened && read;
}
bool Fnc_OpenSyouhinFiles() { return OpenSet(kGoodsSet, false); }
bool Fnc_OpenCustomerFiles() { return OpenSet(kCustomerSet, false); }
bool Fnc_OpenDenpyouFiles() { return OpenSet(kSlipSet, false); }
bool Fnc_OpenKanriFile2() { return OpenSlot(dataslot::kSecond + dataslot::kKanri); }
bool Fnc_OpenSyouhinFiles2() { return OpenSet(kGoodsSet, true); }
bool Fnc_OpenCustomerFiles2() { return OpenSet(kCustomerSet, true); }
bool Fnc_OpenDenpyouFiles2() { return OpenSet(kSlipSet, true); }
bool Fnc_CloseKanriFile2() {
  CloseSlot(dataslot::kSecond + dataslot::kKanri);
  return true;
}
bool Fnc_CloseSyouhinFiles() { return CloseSet(kGoodsSet, false); }
bool Fnc_CloseSyouhinFiles2() { return CloseSet(kGoodsSet, true); }
bool Fnc_CloseCustomerFiles() { return CloseSet(kCustomerSet, false); }
bool Fnc_CloseCustomerFiles2() { return CloseSet(kCustomerSet, true); }
bool Fnc_CloseDenpyouFiles() { return CloseSet(kSlipSet, false); }
bool Fnc_CloseDenpyouFiles2() { return CloseSet(kSlipSet, true); }

bool Fnc_CloseAllFiles() {
  for (int slot = 0; slot < static_cast<int>(FileNoTable.size()); ++slot) CloseSlot(slot);
  return true;
}
