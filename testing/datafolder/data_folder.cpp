/*
 * Points the program's global file paths, retry wait and wait function at a throwaway folder and
 * resets them when the object ends; as these are process-wide, two DataFolder objects must not
 * overlap. The lock holders work on the same files: OtherHandle within this process,
 * OtherProcessLock through a forked child. The child reports its lock over one pipe and holds it
 * until the other pipe is closed. Holders made from a slot need DataFilePath built first.
 */
#include "testing/datafolder/data_folder.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "common/data/data_files.hpp"
#include "common/data/record_access.hpp"
#include "common/data/slot_access.hpp"
#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"

namespace fixture {

DataFolder::DataFolder() {
  static std::atomic<int> counter{0};
  // The process number keeps parallel test runs apart and the counter keeps folders of one run
  // apart: suite_data_4711_0, then suite_data_4711_1.
  root_ = std::filesystem::temp_directory_path() /
          ("suite_data_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  // A killed run leaves its folder behind, and its process number can come round again.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "Data");
  std::filesystem::create_directories(root_ / "Data2");
  dataio::BuildDataFilePaths(DataDir(), InstallDir());
  RetryWait = 10;
  dataio::SetWaitFunction([this](int32_t ms) {
    waits.push_back(ms);
    if (sleep_ && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  });
  DenpyouNoKind = 0;
}

DataFolder::~DataFolder() {
  Fnc_CloseAllFiles();
  // The wait function captured `this`, so it must go before the object does.
  dataio::SetWaitFunction(nullptr);
  dataio::ClearDataFilePaths();
  RetryWait = 0;
  DenpyouNoKind = 0;
  std::error_code ec;
  // The error_code form does not throw on a failed removal; an exception leaving a destructor
  // would end the test program.
  std::filesystem::remove_all(root_, ec);
}

void DataFolder::CreateLedger() {
  if (!Fnc_OpenKanriFiles()) throw std::runtime_error("management ledger set did not open");
  Typ_Kanri option{};
  option.KanriByte[kDataVersionByte] = kDataVersion;
  if (!Fnc_WriteKanri(KanriRecOption, option, false)) throw std::runtime_error("record 24 not written");
}

void DataFolder::OpenAll() {
  // Stops at the first set that fails; files opened by then stay open until the destructor closes
  // them.
  if (!(Fnc_OpenKanriFiles() && Fnc_OpenSyouhinFiles() && Fnc_OpenCustomerFiles() && Fnc_OpenDenpyouFiles())) {
    throw std::runtime_error("data files did not open");
  }
}

void DataFolder::OpenAllSecond() {
  if (!(Fnc_OpenKanriFile2() && Fnc_OpenSyouhinFiles2() && Fnc_OpenCustomerFiles2() && Fnc_OpenDenpyouFiles2())) {
    throw std::runtime_error("second handle set did not open");
  }
}

OtherHandle::OtherHandle(const std::string& path, int16_t recordLength) {
  int16_t err = 0;
  if (!Fnc_OpenRandomFile(path, no_, fileio::kRangeHigh, fileio::kAccessReadWrite, fileio::kLockShared, recordLength,
                          err)) {
    throw std::runtime_error("second handle of " + path + " did not open");
  }
}

OtherHandle::OtherHandle(int slot)
    : OtherHandle(DataFilePath[static_cast<std::size_t>(slot)], static_cast<int16_t>(dataslot::RecordLength(slot))) {}

OtherHandle::~OtherHandle() {
  int16_t err = 0;
  if (no_ != 0) Fnc_CloseFileNo(no_, err);
}

bool OtherHandle::Lock(int32_t recordNo) {
  int16_t err = 0;
  return Fnc_LockRecord(no_, recordNo, err);
}

bool OtherHandle::Unlock(int32_t recordNo) {
  int16_t err = 0;
  return Fnc_UnlockRecord(no_, recordNo, err);
}

OtherProcessLock::OtherProcessLock(int slot, int32_t recordNo) {
  const std::string path = DataFilePath[static_cast<std::size_t>(slot)];
  const auto length = static_cast<int16_t>(dataslot::RecordLength(slot));
  int told[2], release[2];
  if (::pipe2(told, O_CLOEXEC) != 0) return;
  if (::pipe2(release, O_CLOEXEC) != 0) {
    ::close(told[0]);
    ::close(told[1]);
    return;
  }
  const pid_t pid = ::fork();
  // The child must close its own copy of release[1], or its poll would never see the parent's end
  // close.
  if (pid == 0) {
    ::close(told[0]);
    ::close(release[1]);
    // A handle of its own; the parent's handles stay untouched.
    int16_t no = 0, err = 0;
    // Opened after the fork, so that the lock belongs to the child's own handle.
    const char held = Fnc_OpenRandomFile(path, no, fileio::kRangeHigh, fileio::kAccessReadWrite,
                                         fileio::kLockShared, length, err) &&
                              Fnc_LockRecord(no, recordNo, err)
                          ? 1
                          : 0;
    (void)!::write(told[1], &held, 1);
    // Held until the parent closes its end (or ends), at most five minutes.
    pollfd end{release[0], POLLIN, 0};
    (void)::poll(&end, 1, 5 * 60 * 1000);
    ::_exit(0);
  }
  ::close(told[1]);
  ::close(release[0]);
  // Here, as after a failed pipe, pid_ and release_ stay -1, so Release() has nothing to close or
  // wait for and Held() is false.
  if (pid < 0) {
    ::close(told[0]);
    ::close(release[1]);
    return;
  }
  pid_ = pid;
  release_ = release[1];
  char held = 0;
  // Blocks until the child has tried the lock, so the test cannot run ahead of it. If the child
  // dies first, read() returns 0, because the parent has closed its own told[1].
  held_ = ::read(told[0], &held, 1) == 1 && held == 1;
  ::close(told[0]);
}

OtherProcessLock::~OtherProcessLock() { Release(); }

void OtherProcessLock::Release() {
  held_ = false;
  // Closing comes before waiting, since it is what ends the child's poll; the other way round the
  // wait could last five minutes.
  if (release_ >= 0) ::close(release_);
  release_ = -1;
  if (pid_ > 0) {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // With both members back at -1, the destructor does nothing more after an explicit Release().
  pid_ = -1;
}

}  // namespace fixture
