// A file layer for tests that fails on purpose: put under every file handle
// while the object lives, it counts the writes from the moment it is armed
// and makes one of them go wrong the way a disk does.
//
//   fixture::FaultyIo faults;
//   faults.FailWrite(3);           // the third write from now fails (EIO)
//   const bool ok = writer();
//   faults.Disarm();
//   if (faults.Fired()) ...        // else the writer made fewer than 3 writes
//
// Only writes are counted and failed; reads, locks and size changes pass to
// the system unchanged.
#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/files/file_io.hpp"

namespace fixture {

class FaultyIo final : public files::FileIo {
 public:
  enum class Fault {
    None,
    FailWrite,   // write n fails with the given error; nothing of it is written
    ShortWrite,  // write n stores only part of its bytes, then the disk is full
    DiskFull,    // write n and every later one fail with ENOSPC
    Crash,       // write n and every later one are lost: they report success, nothing reaches the disk
    Kill,        // write n ends the process with SIGKILL before it is made (for a child process)
  };

  FaultyIo();
  ~FaultyIo() override;
  FaultyIo(const FaultyIo&) = delete;
  FaultyIo& operator=(const FaultyIo&) = delete;

  // Arms a fault at write `n` (counted from 1 from this call on).
  void FailWrite(int64_t n, int error = EIO) { Arm(Fault::FailWrite, n, error); }
  void ShortWrite(int64_t n) { Arm(Fault::ShortWrite, n, ENOSPC); }
  void DiskFull(int64_t n) { Arm(Fault::DiskFull, n, ENOSPC); }
  void Crash(int64_t n) { Arm(Fault::Crash, n, 0); }
  // What the files hold then is what a program killed at that write leaves.
  void Kill(int64_t n) { Arm(Fault::Kill, n, 0); }
  // No fault any more; the count goes on.
  void Disarm() { fault_ = Fault::None; }

  // Writes seen since the fault was armed.
  int64_t Writes() const { return writes_; }
  // The armed write was reached.
  bool Fired() const { return fired_; }

  ssize_t Pread(int fd, void* buffer, std::size_t len, off_t offset) override;
  ssize_t Pwrite(int fd, const void* data, std::size_t len, off_t offset) override;
  int Lock(int fd, int command, struct flock& lock) override;
  int Truncate(int fd, off_t length) override;

 private:
  void Arm(Fault fault, int64_t n, int error);

  files::FileIo* previous_;
  Fault fault_ = Fault::None;
  int64_t at_ = 0;
  int error_ = 0;
  int64_t writes_ = 0;
  bool fired_ = false;
  bool full_ = false;  // after a short write: the disk has no room left
};

}  // namespace fixture
