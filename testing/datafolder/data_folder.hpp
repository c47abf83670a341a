// A temporary data folder for tests: builds DataFilePath under a fresh
// folder, counts retry waits instead of sleeping, and closes every slot and
// removes the folder at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

class DataFolder {
 public:
  DataFolder();
  ~DataFolder();
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // Folder beside the "programs": holds Data/ and Data2/.
  const std::filesystem::path& Root() const { return root_; }
  std::string DataDir() const { return (root_ / "Data").string() + "/"; }
  std::string InstallDir() const { return (root_ / "Data2").string() + "/"; }

  // Writes the data version (2) into management-ledger record 24 and opens
  // the management-ledger set.
  void CreateLedger();
  // Opens every first-set file (management ledger, products, customers, slips).
  void OpenAll();
  // Opens every second-set file as a writer does for one update.
  void OpenAllSecond();

  // Waits the retry protocol asked for, in milliseconds.
  std::vector<int32_t> waits;
  // From now on every wait also sleeps as long as it asks (true), or only
  // counts again (false): for a test that measures a wait by the clock.
  void SleepOnWaits(bool sleep) { sleep_ = sleep; }

 private:
  std::filesystem::path root_;
  bool sleep_ = false;
};

// A handle of one data file outside FileNoTable, as another workstation has
// it: for holding record locks against the program under test.
class OtherHandle {
 public:
  OtherHandle(const std::string& path, int16_t recordLength);
  // The file of a slot, with the slot's record length.
  explicit OtherHandle(int slot);
  ~OtherHandle();
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;

  bool Lock(int32_t recordNo);
  bool Unlock(int32_t recordNo);
  int16_t FileNo() const { return no_; }

 private:
  int16_t no_ = 0;
};

// Another workstation's program holding one record locked: a process of its
// own (forked), which opens the slot's file with a handle of its own, locks
// the record and holds it until Release() or the end of the object. The
// lock is a real OFD lock of another process, as the program under test
// meets it on a shared folder.
//
//   fixture::OtherProcessLock other(dataslot::kKanri, KanriRecDenpyou);
//   ASSERT_TRUE(other.Held());
//   ... the save under test ...
//
// Release() waits for the process to end, so the record is free when it
// returns. A holder left alone ends by itself after a few minutes.
class OtherProcessLock {
 public:
  OtherProcessLock(int slot, int32_t recordNo);
  ~OtherProcessLock();
  OtherProcessLock(const OtherProcessLock&) = delete;
  OtherProcessLock& operator=(const OtherProcessLock&) = delete;

  // The other process holds the record now.
  bool Held() const { return held_; }
  void Release();

 private:
  int pid_ = -1;
  int release_ = -1;  // the parent's end of the pipe whose close ends the hold
  bool held_ = false;
};

}  // namespace fixture
