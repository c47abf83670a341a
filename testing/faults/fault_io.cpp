/*
 * Pwrite numbers the writes since the last arming and lets the armed fault pass, cut, drop or
 * refuse them. Calls that pass go straight to files::SystemIo(), not to previous_, so nested
 * objects do not combine their faults. previous_ serves only to restore the earlier layer.
 */
#include "testing/faults/fault_io.hpp"

#include <csignal>

namespace fixture {

FaultyIo::FaultyIo() : previous_(files::SetFileIo(this)) {}

FaultyIo::~FaultyIo() { files::SetFileIo(previous_); }

void FaultyIo::Arm(Fault fault, int64_t n, int error) {
  fault_ = fault;
  at_ = n;
  error_ = error;
  writes_ = 0;
  fired_ = false;
  full_ = false;
}

ssize_t FaultyIo::Pread(int fd, void* buffer, std::size_t len, off_t offset) {
  return files::SystemIo().Pread(fd, buffer, len, offset);
}

ssize_t FaultyIo::Pwrite(int fd, const void* data, std::size_t len, off_t offset) {
  ++writes_;
  // Stays true after write n, which makes DiskFull and Crash last; FailWrite and ShortWrite
  // compare with at_ again to hit one write.
  const bool reached = fault_ != Fault::None && writes_ >= at_;
  if (reached && writes_ == at_) fired_ = true;
  if (full_ || (reached && fault_ == Fault::DiskFull)) {
    errno = ENOSPC;
    return -1;
  }
  if (!reached) return files::SystemIo().Pwrite(fd, data, len, offset);
  switch (fault_) {
    case Fault::FailWrite:
      if (writes_ != at_) break;
      errno = error_;
      return -1;
    case Fault::ShortWrite:
      if (writes_ != at_) break;
      // Of 6 bytes 3 are stored and 3 returned; a single byte cannot be split, so it fails at
      // once.
      full_ = true;
      // Part of the bytes reach the disk; the caller's retry of the rest
      // then finds the disk full.
      if (len > 1) return files::SystemIo().Pwrite(fd, data, len / 2, offset);
      errno = ENOSPC;
      return -1;
    case Fault::Crash:
      // The full length keeps the caller from noticing the loss or retrying.
      return static_cast<ssize_t>(len);
    case Fault::Kill:
      ::raise(SIGKILL);
      break;
    default:
      break;
  }
  return files::SystemIo().Pwrite(fd, data, len, offset);
}

int FaultyIo::Lock(int fd, int command, struct flock& lock) { return files::SystemIo().Lock(fd, command, lock); }

int FaultyIo::Truncate(int fd, off_t length) { return files::SystemIo().Truncate(fd, length); }

}  // namespace fixture
