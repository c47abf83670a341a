/*
 * The default layer hands each call straight to the system, and one global pointer decides which
 * layer Io() returns, so a swap takes effect from the next Io() call.
 */
#include "platform/files/file_io.hpp"

#include <unistd.h>

namespace files {
namespace {

class SystemLayer final : public FileIo {
 public:
  ssize_t Pread(int fd, void* buffer, std::size_t len, off_t offset) override {
    return ::pread(fd, buffer, len, offset);
  }
  ssize_t Pwrite(int fd, const void* data, std::size_t len, off_t offset) override {
    return ::pwrite(fd, data, len, offset);
  }
  int Lock(int fd, int command, struct flock& lock) override { return ::fcntl(fd, command, &lock); }
  int Truncate(int fd, off_t length) override { return ::ftruncate(fd, length); }
};

SystemLayer g_system;

}  // namespace

namespace io_detail {
FileIo* current = &g_system;
}  // namespace io_detail

FileIo& SystemIo() { return g_system; }

FileIo* SetFileIo(FileIo* io) {
  FileIo* previous = io_detail::current;
  // The pointer must never become null, since Io() dereferences it without a test.
  io_detail::current = io != nullptr ? io : &g_system;
  return previous;
}

}  // namespace files
