// File handles over POSIX descriptors with the file semantics the data layer
// relies on: shared opens with share modes, byte-range record locks that other
// handles must respect (mandatory, as on Windows), and the refusal to delete,
// truncate or replace a file that another handle holds open.
//
// Every handle has its own open file description; locks are OFD locks, so two
// handles of one process conflict just as two processes do. Linux locks are
// advisory, so every read and write first asks whether another handle holds a
// lock over its range. Share modes and "file in use" are kept as OFD read
// locks on marker bytes far past any data. The reads, writes, locks and size
// changes themselves go through files::Io() (file_io.hpp), which tests can
// replace with a layer that fails on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace files {

// The platform's run-time error numbers.
inline constexpr int16_t kErrOutOfMemory = 7;
inline constexpr int16_t kErrBadFileNameOrNumber = 52;
inline constexpr int16_t kErrFileNotFound = 53;
inline constexpr int16_t kErrDeviceIO = 57;
inline constexpr int16_t kErrDiskFull = 61;
inline constexpr int16_t kErrTooManyFiles = 67;
inline constexpr int16_t kErrSharing = 70;  // "permission denied": locked or in use
inline constexpr int16_t kErrPathFileAccess = 75;
inline constexpr int16_t kErrPathNotFound = 76;

enum class Access { Read = 1, Write = 2, ReadWrite = 3 };

// Sharing granted to other openers of the same file.
enum class Share { Default = 0, DenyRead = 1, DenyWrite = 2, DenyReadWrite = 3, Shared = 4 };

enum class Create {
  OpenExisting,   // fails with 53 (or 76) when the file is missing
  OpenOrCreate,   // creates an empty file when missing
  Replace,        // a new empty file; refused while another handle holds the old one open
};

// First byte of the marker area; record locks of a whole file end before it.
inline constexpr int64_t kMarkerBase = INT64_C(0x7FFFFFFF00000000);

int16_t ErrorFromErrno(int err);

// Whether a read or write first asks if another handle holds a lock over its
// range. Skip only after CheckRange() over a range that covers it. A handle
// opened under this process's claim asks only while another handle of this
// process holds a lock in the file: no other handle can. Nor does a handle
// ask about a range inside a lock it holds itself.
enum class LockCheck { Check, Skip };

struct ClaimedFile;

// Which file a handle has open, and its length.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
};

class Handle {
 public:
  Handle() = default;
  ~Handle();
  Handle(Handle&& other) noexcept;
  Handle& operator=(Handle&& other) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool Open(const std::string& path, Access access, Share share, Create create, int16_t& err);
  bool Close(int16_t& err);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  Access GetAccess() const { return access_; }
  // A number of this open, never given to another open of this process (0
  // while closed): while it stays the same, the handle has the same file.
  uint64_t Serial() const { return serial_; }

  // Reads `len` bytes at `offset`; bytes past the end of the file read as 0.
  // Fails with 70 when another handle holds a lock over the range.
  bool ReadAt(uint64_t offset, void* buffer, std::size_t len, int16_t& err, LockCheck check = LockCheck::Check);
  // Writes at `offset`, extending the file when needed. Fails with 70 when
  // another handle holds a lock over the range.
  bool WriteAt(uint64_t offset, const void* data, std::size_t len, int16_t& err,
               LockCheck check = LockCheck::Check);
  bool Size(uint64_t& size, int16_t& err) const;
  bool Identity(FileIdentity& id, int16_t& err) const;

  // Fails with 70 when another handle holds a lock over [offset, offset +
  // len) that a read (or a write) of the range would meet; len 0 is the whole
  // data range. For routines that read or write a whole range in parts.
  bool CheckRange(uint64_t offset, uint64_t len, bool forWrite, int16_t& err) const;

  // One attempt at an exclusive lock of [offset, offset + len). A range that
  // overlaps one this handle already holds is refused (70), as Windows does.
  bool Lock(uint64_t offset, uint64_t len, int16_t& err);
  // Releases a lock taken with exactly this range.
  bool Unlock(uint64_t offset, uint64_t len, int16_t& err);

 private:
  bool RangeFree(uint64_t offset, uint64_t len, bool forWrite, int16_t& err) const;
  // Whether [offset, offset + len) lies inside a range this handle holds locked.
  bool InOwnLock(uint64_t offset, uint64_t len) const;
  // True when the file is claimed by this process and none of its handles
  // holds a lock in it: then no handle at all does.
  bool ClaimedWithoutLocks() const;
  // Open, with the access the call needs, and no other handle's lock over the range.
  bool Accessible(uint64_t offset, std::size_t len, bool forWrite, LockCheck check, int16_t& err) const;

  int fd_ = -1;
  uint64_t serial_ = 0;
  std::string path_;
  Access access_ = Access::Read;
  std::vector<std::pair<uint64_t, uint64_t>> locks_;
  // The claim of this process that the file was opened under, if any.
  std::shared_ptr<ClaimedFile> claimed_;
};

// Deletes a file; refused with 70 while any handle holds it open.
bool DeleteFile(const std::string& path, int16_t& err);
// True when some handle (of any process) holds the file open (for writing only
// when `forWriting`).
bool IsFileInUse(const std::string& path, bool forWriting);

// An exclusive claim on a set of files, all or none: refused with 70 while any
// handle of this or another process has one of them open. While it holds, no
// other open of a claimed file succeeds (70), in any process, and no other
// delete or replace. Its holder may open, copy, delete and replace the claimed
// files: handles that this process opens on a claimed name take no share
// markers and must be closed before the claim ends; a file the holder makes
// again under a claimed name is claimed in its turn. A name that names no
// file is not claimed. Released when the object ends.
class Claim {
 public:
  Claim() = default;
  ~Claim();
  Claim(const Claim&) = delete;
  Claim& operator=(const Claim&) = delete;

  bool Take(const std::vector<std::string>& paths, int16_t& err);
  void Release();
  bool Held() const { return held_; }

 private:
  std::vector<std::string> names_;
  bool held_ = false;
};

// True when this process holds a claim on the file `path` names.
bool ClaimedHere(const std::string& path);

// Tests only: called with the path after an open or a delete has its
// descriptor and before it takes the share markers, to let a test change the
// file under the name in that gap. An empty function removes it.
using AfterOpenFunction = std::function<void(const std::string& path)>;
void SetAfterOpenHook(AfterOpenFunction hook);

}  // namespace files
