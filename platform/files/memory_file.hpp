// The bytes of a data file held in memory while one routine has the file to
// itself (its process holds the files::Claim on it, so that no other handle
// can open, read or lock it): the holder reads the file once into them,
// reads and changes them in memory, and writes them back in one piece.
// Meanwhile nothing asks the system for a lock or a length.
//
// They live in an anonymous mapping that grows in place where it can: pages
// the file never reaches take no memory, and bytes added past the end read
// as 0, as a file's gap does.
#pragma once

#include <cstdint>

namespace files {

class MemoryFile {
 public:
  MemoryFile() = default;
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The bytes 0..Size() - 1; nothing may be written past them.
  char* Data() const { return data_; }
  uint64_t Size() const { return size_; }
  // Makes the bytes at least `size` long, the new ones 0; false when no
  // memory is left (the bytes held stay as they were).
  bool Extend(uint64_t size);
  // Gives the memory back; nothing is held.
  void Release();

 private:
  char* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t mapped_ = 0;
};

}  // namespace files
