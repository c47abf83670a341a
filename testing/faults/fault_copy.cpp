#include "testing/faults/fault_copy.hpp"

#include <unistd.h>

#include <cerrno>

namespace fixture {

FaultyCopies::FaultyCopies() : previous_(os::SetCopyIo(this)) {}

FaultyCopies::~FaultyCopies() { os::SetCopyIo(previous_); }

void FaultyCopies::FailCopy(int64_t n) {
  Disarm();
  copyAt_ = n;
}

void FaultyCopies::FailRename(int64_t n) {
  Disarm();
  renameAt_ = n;
}

void FaultyCopies::Disarm() {
  copyAt_ = 0;
  renameAt_ = 0;
  copies_ = 0;
  renames_ = 0;
  fired_ = false;
}

bool FaultyCopies::CopyData(int from, int to) {
  if (++copies_ != copyAt_) return os::SystemCopyIo().CopyData(from, to);
  fired_ = true;
  // Half of the bytes reach the disk before it is full.
  char buffer[4096];
  const off_t size = ::lseek(from, 0, SEEK_END);
  ::lseek(from, 0, SEEK_SET);
  off_t left = size / 2;
  while (left > 0) {
    const ssize_t n = ::read(from, buffer, static_cast<std::size_t>(left < 4096 ? left : 4096));
    if (n <= 0 || ::write(to, buffer, static_cast<std::size_t>(n)) != n) break;
    left -= n;
  }
  errno = ENOSPC;
  return false;
}

int FaultyCopies::RenameNoReplace(const char* from, const char* to) {
  if (++renames_ != renameAt_) return os::SystemCopyIo().RenameNoReplace(from, to);
  fired_ = true;
  errno = EIO;
  return -1;
}

}  // namespace fixture
