/*
 * Copies, name changes and removals pass through Step, which counts them and decides whether one
 * fails, kills the process or goes on to the layer the constructor replaced. Arming one fault
 * clears the others and the counts. Nested objects must end in reverse order, since each
 * destructor reinstalls the layer it found.
 */
#include "testing/faults/fault_copy.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>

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

void FaultyCopies::KillAt(int64_t n) {
  Disarm();
  killAt_ = n;
}

void FaultyCopies::Disarm() {
  copyAt_ = 0;
  renameAt_ = 0;
  killAt_ = 0;
  copies_ = 0;
  renames_ = 0;
  removals_ = 0;
  fired_ = false;
}

// The counter rises before the comparison, so a failAt of 0 never matches: unarmed faults and
// removals rely on this. After KillAt(3), a copy, a rename and an unlink bring Steps() to 3, and
// the process dies before the unlink.
bool FaultyCopies::Step(int64_t& counter, int64_t failAt) {
  ++counter;
  if (killAt_ != 0 && Steps() == killAt_) ::raise(SIGKILL);
  if (counter != failAt) return false;
  fired_ = true;
  return true;
}

bool FaultyCopies::RenameFails() {
  if (!Step(renames_, renameAt_)) return false;
  errno = EIO;
  return true;
}

bool FaultyCopies::CopyData(int from, int to) {
  if (!Step(copies_, copyAt_)) return previous_->CopyData(from, to);
  // Half of the bytes reach the disk before it is full.
  char buffer[4096];
  const off_t size = ::lseek(from, 0, SEEK_END);
  ::lseek(from, 0, SEEK_SET);
  // A 100000-byte source gives 50000: twelve full blocks of 4096, then 848.
  off_t left = size / 2;
  while (left > 0) {
    const ssize_t n = ::read(from, buffer, static_cast<std::size_t>(left < 4096 ? left : 4096));
    if (n <= 0 || ::write(to, buffer, static_cast<std::size_t>(n)) != n) break;
    left -= n;
  }
  // Set last, because the calls above may change errno.
  errno = ENOSPC;
  return false;
}

int FaultyCopies::RenameNoReplace(const char* from, const char* to) {
  return RenameFails() ? -1 : previous_->RenameNoReplace(from, to);
}

int FaultyCopies::RenameReplace(const char* from, const char* to) {
  return RenameFails() ? -1 : previous_->RenameReplace(from, to);
}

int FaultyCopies::Link(const char* existing, const char* name) {
  ++linksAsked_;
  // A refused link returns before RenameFails, so it uses up no step.
  if (refuseLinks_) {
    errno = EPERM;
    return -1;
  }
  return RenameFails() ? -1 : previous_->Link(existing, name);
}

int FaultyCopies::Unlink(const char* path) {
  Step(removals_, 0);
  return previous_->Unlink(path);
}

int FaultyCopies::Sync(int fd) { return skipSyncs_ ? 0 : previous_->Sync(fd); }

}  // namespace fixture
