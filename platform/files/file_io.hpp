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
#include <cstdint>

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
// Whether the system's own layer is in use (no test layer put in).
inline bool UsingSystemIo() { return io_detail::current == &SystemIo(); }

// Counts of the system calls the file handles make, by kind, for benchmarks
// and diagnostics. Plain counters: the programs are single-threaded.
enum class Call { Read, Write, LockCheck, Lock, Open, Fstat, Map, kCount };
namespace io_detail {
inline uint64_t calls[static_cast<int>(Call::kCount)] = {};
}  // namespace io_detail
inline void CountCall(Call call) { ++io_detail::calls[static_cast<int>(call)]; }
inline uint64_t CallCount(Call call) { return io_detail::calls[static_cast<int>(call)]; }
inline uint64_t CallCountTotal() {
  uint64_t total = 0;
  for (uint64_t n : io_detail::calls) total += n;
  return total;
}

}  // namespace files
