#include "platform/files/memory_file.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace files {
namespace {

uint64_t PageSize() {
  static const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

MemoryFile::~MemoryFile() { Release(); }

bool MemoryFile::Extend(uint64_t size) {
  if (size <= size_) return true;
  if (size > mapped_) {
    // Room for half as much again, so that a file growing bit by bit is
    // mapped again only now and then; untouched pages take no memory.
    const uint64_t page = PageSize();
    const uint64_t want = std::max(size, mapped_ + mapped_ / 2);
    const uint64_t length = (want + page - 1) / page * page;
    void* grown = data_ == nullptr
                      ? ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                      : ::mremap(data_, mapped_, length, MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) return false;
    // Large pages where the system grants them: a routine that reaches all
    // over the bytes misses the address cache far less often.
    ::madvise(grown, length, MADV_HUGEPAGE);
    data_ = static_cast<char*>(grown);
    mapped_ = length;
  }
  // Nothing is ever written past the end, so the bytes between the old and
  // the new end are still the 0 of a fresh page.
  size_ = size;
  return true;
}

void MemoryFile::Release() {
  if (data_ != nullptr) ::munmap(data_, mapped_);
  data_ = nullptr;
  size_ = mapped_ = 0;
}

}  // namespace files
