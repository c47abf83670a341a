// A copy-and-rename layer for tests that fails on purpose: put under
// os::CopyFile, os::RenameFile, os::ReplaceFile, os::LinkFile and
// os::RemoveName while the object lives, it counts the copies, the changes of
// a name (a rename, a replacing rename, a second name) and the removals from
// the moment it is armed, and makes one go wrong.
//
//   fixture::FaultyCopies faults;
//   faults.FailCopy(20);      // the 20th copy from now writes half, then finds the disk full
//   faults.FailRename(30);    // the 30th change of a name from now fails (EIO)
//   faults.KillAt(7);         // the 7th step of any kind ends the process (a child's)
//   faults.RefuseLinks();     // no second name for a file (EPERM), as on FAT and exFAT
//
// Every other step passes unchanged to the layer that was in use before (the
// system's, or an enclosing FaultyCopies).
#pragma once

#include <cstdint>

#include "platform/os/file_services.hpp"

namespace fixture {

class FaultyCopies final : public os::CopyIo {
 public:
  FaultyCopies();
  ~FaultyCopies() override;
  FaultyCopies(const FaultyCopies&) = delete;
  FaultyCopies& operator=(const FaultyCopies&) = delete;

  // Copy `n` (counted from 1 from this call on) writes part of its bytes and
  // fails with ENOSPC.
  void FailCopy(int64_t n);
  // Change of a name `n` (counted from 1 from this call on) fails with EIO,
  // changing nothing.
  void FailRename(int64_t n);
  // Step `n` of any kind (counted from 1 from this call on) kills the process
  // with SIGKILL before it is made: for a child process that stands for a
  // program killed at that point.
  void KillAt(int64_t n);
  void Disarm();
  // Syncs (fsync) do nothing from now on: for tests whose files need not
  // outlast the machine, only the program (a kill loses nothing written).
  void SkipSyncs() { skipSyncs_ = true; }
  // Every link from now on fails with EPERM, changing nothing, as on the file
  // systems of USB sticks (vfat, exFAT). Survives Disarm.
  void RefuseLinks() { refuseLinks_ = true; }
  // The links asked for since construction, refused or not.
  int64_t LinksAsked() const { return linksAsked_; }

  int64_t Copies() const { return copies_; }
  int64_t Renames() const { return renames_; }
  int64_t Removals() const { return removals_; }
  int64_t Steps() const { return copies_ + renames_ + removals_; }
  bool Fired() const { return fired_; }

  bool CopyData(int from, int to) override;
  int RenameNoReplace(const char* from, const char* to) override;
  int RenameReplace(const char* from, const char* to) override;
  int Link(const char* existing, const char* name) override;
  int Unlink(const char* path) override;
  int Sync(int fd) override;

 private:
  // Counts a step; true when it is the one to fail.
  bool Step(int64_t& counter, int64_t failAt);
  bool RenameFails();

  os::CopyIo* previous_;
  int64_t copyAt_ = 0;
  int64_t renameAt_ = 0;
  int64_t killAt_ = 0;
  int64_t copies_ = 0;
  int64_t renames_ = 0;
  int64_t removals_ = 0;
  bool fired_ = false;
  bool skipSyncs_ = false;
  bool refuseLinks_ = false;
  int64_t linksAsked_ = 0;
};

}  // namespace fixture
