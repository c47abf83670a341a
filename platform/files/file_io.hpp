// The system calls under every file handle: reads, writes, record and marker
// locks, and size changes go through one small interface, in the manner of a
// storage environment. The real layer calls the system; a test puts in a
// layer of its own (testing/faults) to fail the Nth write, write short, find
// the disk full or lose every write after a crash, so that the writers'
// failure paths meet real partial writes.
//
// Each call has the contract of the system call it stands for: -1 with errno
// set on failure.
#pragma once

#include <fcntl.h>
#include <sys/types.h>

#include <cstddef>

namespace files {

class FileIo {
 public:
  virtual ~FileIo() = default;
  virtual ssize_t Pread(int fd, void* buffer, std::size_t len, off_t offset) = 0;
  virtual ssize_t Pwrite(int fd, const void* data, std::size_t len, off_t offset) = 0;
  // F_OFD_SETLK and F_OFD_GETLK.
  virtual int Lock(int fd, int command, struct flock& lock) = 0;
  virtual int Truncate(int fd, off_t length) = 0;
};

namespace io_detail {
extern FileIo* current;
}  // namespace io_detail

// The layer in use.
inline FileIo& Io() { return *io_detail::current; }
// The system's own layer, for layers that pass calls on to it.
FileIo& SystemIo();
// Puts `io` under every handle (nullptr: the system's layer again) and
// returns the layer that was in use. Not for use from several threads.
FileIo* SetFileIo(FileIo* io);

}  // namespace files
