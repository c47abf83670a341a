// A copy-and-rename layer for tests that fails on purpose: put under
// os::CopyFile and os::RenameFile while the object lives, it counts the
// copies and renames from the moment it is armed and makes one go wrong.
//
//   fixture::FaultyCopies faults;
//   faults.FailCopy(20);      // the 20th copy from now writes half, then finds the disk full
//   faults.FailRename(30);    // the 30th rename from now fails (EIO)
//
// Every other copy and rename passes to the system unchanged.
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
  // Rename `n` (counted from 1 from this call on) fails with EIO, changing
  // nothing.
  void FailRename(int64_t n);
  void Disarm();

  int64_t Copies() const { return copies_; }
  int64_t Renames() const { return renames_; }
  bool Fired() const { return fired_; }

  bool CopyData(int from, int to) override;
  int RenameNoReplace(const char* from, const char* to) override;

 private:
  os::CopyIo* previous_;
  int64_t copyAt_ = 0;
  int64_t renameAt_ = 0;
  int64_t copies_ = 0;
  int64_t renames_ = 0;
  bool fired_ = false;
};

}  // namespace fixture
