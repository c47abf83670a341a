#include "testing/datafolder/data_folder.hpp"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/fileio/slots.hpp"

namespace fixture {

DataFolder::DataFolder() {
  static std::atomic<int> counter{0};
  root_ = std::filesystem::temp_directory_path() /
          ("suite_data_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "Data");
  std::filesystem::create_directories(root_ / "Data2");
  dataio::BuildDataFilePaths(DataDir(), InstallDir());
  RetryWait = 10;
  dataio::SetWaitFunction([this](int32_t ms) { waits.push_back(ms); });
  DenpyouNoKind = 0;
}

DataFolder::~DataFolder() {
  Fnc_CloseAllFiles();
  dataio::SetWaitFunction(nullptr);
  dataio::ClearDataFilePaths();
  RetryWait = 0;
  DenpyouNoKind = 0;
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void DataFolder::CreateLedger() {
  if (!Fnc_OpenKanriFiles()) throw std::runtime_error("management ledger set did not open");
  Typ_Kanri option{};
  option.KanriByte[kDataVersionByte] = kDataVersion;
  if (!Fnc_WriteKanri(KanriRecOption, option, false)) throw std::runtime_error("record 24 not written");
}

void DataFolder::OpenAll() {
  if (!(Fnc_OpenKanriFiles() && Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles())) {
    throw std::runtime_error("data files did not open");
  }
}

void DataFolder::OpenAllSecond() {
  if (!(Fnc_OpenKanriFile2() && Fnc_OpenSyouhinFiles2() && Fnc_OpenCustomerFiles2() && Fnc_OpenDenpyouFiles2())) {
    throw std::runtime_error("second handle set did not open");
  }
}

}  // namespace fixture
