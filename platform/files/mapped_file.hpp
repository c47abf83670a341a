// A shared mapping of a data file that a handle holds open, for routines that
// change many scattered records of one file in one step.
//
// The mapping goes through a descriptor of its own, which takes no share
// markers and no locks: a mapping keeps its open file description alive, so
// mapping the handle's own descriptor would keep the file "in use" (and its
// locks held) after the handle closed. The mapping may be kept from one use to
// the next; Attach() checks it again each time against the file the handle has
// open (device, inode and length) and maps the file afresh when it changed
// (replaced, or grown past the room the mapping keeps). Writes through the mapping take no lock check and
// do not change the file's length: the caller checks the range first
// (Handle::CheckRange) and extends the file through the handle.
//
// Only files on a local file system are mapped: a mapping of a file on a
// network share does not see the writes of other machines. A reader maps
// read-only; a mapping is made again when its use changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/file_handle.hpp"

namespace files {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps (or keeps) the file `handle` has open, at its present length. False
  // when it cannot be mapped: not open for the access asked (`writable`:
  // reading and writing, else reading), not on a local file system, empty,
  // or a system call failed; the caller then uses the handle.
  bool Attach(const Handle& handle, bool writable = true);
  // The same with the identity the caller has just asked of the handle.
  bool Attach(const Handle& handle, const FileIdentity& id, bool writable);
  void Release();

  // The file's bytes 0..Size() - 1, Size() being its length at Attach().
  char* Data() const { return data_; }
  uint64_t Size() const { return size_; }
  // Bytes mapped: pages past Size() may be used once the file reaches them.
  uint64_t Capacity() const { return mapped_; }

 private:
  char* data_ = nullptr;
  uint64_t size_ = 0;
  uint64_t mapped_ = 0;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  bool writable_ = false;
  // The device of the last file found not to lie on a local file system:
  // not asked again for it.
  uint64_t remoteDevice_ = 0;
  bool remoteKnown_ = false;
};

// Copies bytes out of a mapping; false, instead of the bus error that ends
// the program, when a page of them lies past the end of the file (the file
// was cut short behind the file layer's back). Single thread.
bool CopyFromMapping(void* to, const char* from, std::size_t len);

// Whether the file system that holds `path` is a local one (not NFS, SMB,
// CIFS or a FUSE mount).
bool OnLocalFileSystem(const std::string& path);

}  // namespace files
