#include "file_handle.hpp"

#include "platform/files/file_io.hpp"

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace files {
namespace {

uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

enum Marker : int64_t { kOpen = 0, kOpenRead = 1, kOpenWrite = 2, kDenyRead = 3, kDenyWrite = 4 };

bool SetLock(int fd, short type, int64_t start, int64_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;
  CountCall(Call::Lock);
  return Io().Lock(fd, F_OFD_SETLK, fl) == 0;
}

// True when another open file description holds a lock that conflicts with a
// lock of `type` over the range; locks of this descriptor never conflict.
bool Conflicts(int fd, short type, int64_t start, int64_t len, bool& conflict) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;
  CountCall(Call::LockCheck);
  if (Io().Lock(fd, F_OFD_GETLK, fl) != 0) return false;
  conflict = fl.l_type != F_UNLCK;
  return true;
}

bool MarkerHeldByOthers(int fd, Marker m) {
  bool conflict = false;
  return Conflicts(fd, F_WRLCK, kMarkerBase + m, 1, conflict) && conflict;
}

// How often an open or a delete starts again when the name was unlinked or
// replaced under it.
constexpr int kOpenAttempts = 10;

AfterOpenFunction& AfterOpenHook() {
  static AfterOpenFunction hook;
  return hook;
}

// True when `path` still names the file open on `fd`.
bool NameLeadsTo(const std::string& path, int fd) {
  struct stat held {}, named {};
  CountCall(Call::Fstat);
  CountCall(Call::Fstat);
  return fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

// One file claimed by this process: a descriptor of it that holds the write
// lock on its "open" marker, and the record locks that this process's
// handles hold in it (no other handle can hold any).
struct ClaimedFile {
  int fd = -1;
  int64_t locks = 0;
  bool held = true;
};

namespace {

// The claims of this process, by the normalised name of each claimed file.
std::map<std::string, std::shared_ptr<ClaimedFile>>& Claims() {
  static std::map<std::string, std::shared_ptr<ClaimedFile>> claims;
  return claims;
}

void Forget(ClaimedFile& file) {
  ::close(file.fd);
  file.held = false;
}

// A claim belongs to the process that took it: a child made by fork holds
// none (its copies of the descriptors are closed; the parent's stay).
void ForgetClaimsInChild() {
  for (const auto& [name, file] : Claims()) Forget(*file);
  Claims().clear();
}
[[maybe_unused]] const int kForgetClaimsInChild = ::pthread_atfork(nullptr, nullptr, ForgetClaimsInChild);

std::string ClaimName(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return path;
  return p.lexically_normal().string();
}

// Claims the file open on `fd` (a descriptor that this call may keep):
// false when another handle holds it open.
bool ClaimDescriptor(int fd) { return SetLock(fd, F_WRLCK, kMarkerBase + kOpen, 1); }

// A file the holder has made again under a claimed name is claimed in its
// turn: the claim's descriptor moves to it.
void FollowClaim(const std::string& name, int fd) {
  auto it = Claims().find(name);
  if (it == Claims().end()) return;
  ClaimedFile& file = *it->second;
  struct stat held {}, now {};
  if (fstat(file.fd, &held) == 0 && fstat(fd, &now) == 0 && held.st_dev == now.st_dev &&
      held.st_ino == now.st_ino) {
    return;
  }
  const int fresh = ::open(name.c_str(), O_CLOEXEC | O_RDWR);
  if (fresh < 0) return;
  if (!ClaimDescriptor(fresh)) {
    ::close(fresh);
    return;
  }
  ::close(file.fd);
  file.fd = fresh;
}

// Lock ranges are kept within the data area, below the markers.
int64_t ClampLen(uint64_t offset, uint64_t len) {
  const uint64_t limit = static_cast<uint64_t>(kMarkerBase);
  if (offset >= limit) return 0;
  if (len == 0 || len > limit - offset) return static_cast<int64_t>(limit - offset);
  return static_cast<int64_t>(len);
}

}  // namespace

void SetAfterOpenHook(AfterOpenFunction hook) { AfterOpenHook() = std::move(hook); }

int16_t ErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case EAGAIN:
    case EACCES:
    case EBUSY:
    case ETXTBSY: return kErrSharing;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case EIO: return kErrDeviceIO;
    case EMFILE:
    case ENFILE: return kErrTooManyFiles;
    case EBADF:
    case ENAMETOOLONG:
    case EINVAL: return kErrBadFileNameOrNumber;
    default: return kErrPathFileAccess;  // EPERM, EISDIR, EROFS, ...
  }
}

Handle::~Handle() {
  int16_t err;
  Close(err);
}

Handle::Handle(Handle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      serial_(std::exchange(other.serial_, 0)),
      path_(std::move(other.path_)),
      access_(other.access_),
      locks_(std::move(other.locks_)),
      claimed_(std::move(other.claimed_)) {}

Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) {
    int16_t err;
    Close(err);
    fd_ = std::exchange(other.fd_, -1);
    serial_ = std::exchange(other.serial_, 0);
    path_ = std::move(other.path_);
    access_ = other.access_;
    locks_ = std::move(other.locks_);
    claimed_ = std::move(other.claimed_);
  }
  return *this;
}

bool Handle::Open(const std::string& path, Access access, Share share, Create create, int16_t& err) {
  err = 0;
  if (IsOpen()) {
    err = kErrPathFileAccess;
    return false;
  }
  if (path.empty()) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  if (ClaimedHere(path)) {
    const std::string claimName = ClaimName(path);
    // The holder of a claim opens without share markers: the claim keeps
    // every other opener out.
    int flags = O_CLOEXEC | O_RDWR;
    if (create != Create::OpenExisting) flags |= O_CREAT;
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0 && errno == EACCES && access == Access::Read) fd = ::open(path.c_str(), O_CLOEXEC | O_RDONLY);
    if (fd < 0) {
      err = ErrorFromErrno(errno);
      return false;
    }
    if (create == Create::Replace && Io().Truncate(fd, 0) != 0) {
      err = ErrorFromErrno(errno);
      ::close(fd);
      return false;
    }
    FollowClaim(claimName, fd);
    fd_ = fd;
    serial_ = NextSerial();
    path_ = path;
    access_ = access;
    locks_.clear();
    const auto claimed = Claims().find(claimName);
    if (claimed != Claims().end()) claimed_ = claimed->second;
    return true;
  }
  const bool reads = access != Access::Write;
  const bool writes = access != Access::Read;
  const bool denyRead = share == Share::DenyRead || share == Share::DenyReadWrite;
  const bool denyWrite = share == Share::DenyWrite || share == Share::DenyReadWrite;

  int fd = -1;
  for (int attempt = 1;; ++attempt) {
    // The descriptor is always opened for reading and writing where allowed, so
    // that marker locks of either kind can be taken; the access word is enforced
    // here, not by the descriptor.
    int flags = O_CLOEXEC | O_RDWR;
    if (create != Create::OpenExisting) flags |= O_CREAT;
    CountCall(Call::Open);
    fd = ::open(path.c_str(), flags, 0666);
    // A read-only file can still be opened for reading (its share markers are
    // then read locks only, which is all a reader takes).
    if (fd < 0 && errno == EACCES && access == Access::Read && create != Create::Replace) {
      fd = ::open(path.c_str(), O_CLOEXEC | O_RDONLY);
    }
    if (fd < 0) {
      int e = errno;
      if (e == ENOENT) {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) {
          err = kErrPathNotFound;
          return false;
        }
      }
      err = ErrorFromErrno(e);
      return false;
    }
    struct stat st {};
    CountCall(Call::Fstat);
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      err = kErrPathFileAccess;
      return false;
    }
    if (AfterOpenHook()) AfterOpenHook()(path);

    // Take our markers first, then test the others' markers: two opens that race
    // both see each other and the later test refuses.
    bool ok = SetLock(fd, F_RDLCK, kMarkerBase + kOpen, 1) &&
              (!reads || SetLock(fd, F_RDLCK, kMarkerBase + kOpenRead, 1)) &&
              (!writes || SetLock(fd, F_RDLCK, kMarkerBase + kOpenWrite, 1)) &&
              (!denyRead || SetLock(fd, F_RDLCK, kMarkerBase + kDenyRead, 1)) &&
              (!denyWrite || SetLock(fd, F_RDLCK, kMarkerBase + kDenyWrite, 1));
    if (ok) {
      const bool refused = (reads && MarkerHeldByOthers(fd, kDenyRead)) ||
                           (writes && MarkerHeldByOthers(fd, kDenyWrite)) ||
                           (denyRead && MarkerHeldByOthers(fd, kOpenRead)) ||
                           (denyWrite && MarkerHeldByOthers(fd, kOpenWrite)) ||
                           (create == Create::Replace && MarkerHeldByOthers(fd, kOpen));
      if (refused) ok = false;
    }
    if (!ok) {
      ::close(fd);
      err = kErrSharing;
      return false;
    }
    // A delete that ran between our open and our "open" marker has unlinked the
    // file we hold: nobody else could ever see what we write. Now that the
    // marker is held no delete can pass, so a name that still leads to our file
    // stays ours; otherwise open the name again.
    if (NameLeadsTo(path, fd)) break;
    ::close(fd);
    if (attempt == kOpenAttempts) {
      err = kErrSharing;
      return false;
    }
  }
  if (create == Create::Replace && Io().Truncate(fd, 0) != 0) {
    err = ErrorFromErrno(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  serial_ = NextSerial();
  path_ = path;
  access_ = access;
  locks_.clear();
  return true;
}

bool Handle::Close(int16_t& err) {
  err = 0;
  if (fd_ < 0) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  int fd = std::exchange(fd_, -1);
  serial_ = 0;
  if (claimed_) claimed_->locks -= static_cast<int64_t>(locks_.size());
  claimed_.reset();
  locks_.clear();
  if (::close(fd) != 0) {
    err = ErrorFromErrno(errno);
    return false;
  }
  return true;
}

bool Handle::RangeFree(uint64_t offset, uint64_t len, bool forWrite, int16_t& err) const {
  if (len == 0 || InOwnLock(offset, len)) return true;
  bool conflict = false;
  if (!Conflicts(fd_, forWrite ? F_WRLCK : F_RDLCK, static_cast<int64_t>(offset),
                 ClampLen(offset, len), conflict)) {
    err = ErrorFromErrno(errno);
    return false;
  }
  if (conflict) {
    err = kErrSharing;
    return false;
  }
  return true;
}

bool Handle::InOwnLock(uint64_t offset, uint64_t len) const {
  // An exclusive lock of this handle keeps every other handle's lock out of
  // its range for as long as it is held: nothing there to ask.
  for (const auto& [s, n] : locks_) {
    if (offset >= s && offset - s <= n && len <= n - (offset - s)) return true;
  }
  return false;
}

bool Handle::CheckRange(uint64_t offset, uint64_t len, bool forWrite, int16_t& err) const {
  err = 0;
  if (fd_ < 0) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  if (len == 0) len = static_cast<uint64_t>(kMarkerBase) - std::min<uint64_t>(offset, kMarkerBase);
  return ClaimedWithoutLocks() || RangeFree(offset, len, forWrite, err);
}

bool Handle::Accessible(uint64_t offset, std::size_t len, bool forWrite, LockCheck check, int16_t& err) const {
  err = 0;
  if (fd_ < 0) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  if (access_ == (forWrite ? Access::Read : Access::Write)) {
    err = kErrPathFileAccess;
    return false;
  }
  return check == LockCheck::Skip || ClaimedWithoutLocks() || RangeFree(offset, len, forWrite, err);
}

bool Handle::ClaimedWithoutLocks() const {
  // Under this process's claim only its own handles can hold a lock in the
  // file: while none does, there is nothing to ask.
  return claimed_ && claimed_->held && claimed_->locks == 0;
}

bool Handle::ReadAt(uint64_t offset, void* buffer, std::size_t len, int16_t& err, LockCheck check) {
  if (!Accessible(offset, len, false, check, err)) return false;
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < len) {
    CountCall(Call::Read);
    ssize_t n = Io().Pread(fd_, out + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = ErrorFromErrno(errno);
      return false;
    }
    if (n == 0) break;  // past the end
    done += static_cast<std::size_t>(n);
  }
  if (done < len) std::memset(out + done, 0, len - done);
  return true;
}

bool Handle::WriteAt(uint64_t offset, const void* data, std::size_t len, int16_t& err, LockCheck check) {
  if (!Accessible(offset, len, true, check, err)) return false;
  const auto* in = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < len) {
    CountCall(Call::Write);
    ssize_t n = Io().Pwrite(fd_, in + done, len - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = ErrorFromErrno(errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool Handle::Size(uint64_t& size, int16_t& err) const {
  FileIdentity id;
  if (!Identity(id, err)) return false;
  size = id.size;
  return true;
}

bool Handle::Identity(FileIdentity& id, int16_t& err) const {
  err = 0;
  struct stat st {};
  CountCall(Call::Fstat);
  if (fd_ < 0 || fstat(fd_, &st) != 0) {
    err = fd_ < 0 ? kErrBadFileNameOrNumber : ErrorFromErrno(errno);
    return false;
  }
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool Handle::Lock(uint64_t offset, uint64_t len, int16_t& err) {
  err = 0;
  if (fd_ < 0) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  const int64_t l = ClampLen(offset, len);
  const uint64_t end = offset + static_cast<uint64_t>(l);
  for (const auto& [s, n] : locks_) {
    if (offset < s + n && s < end) {
      err = kErrSharing;
      return false;
    }
  }
  if (!SetLock(fd_, F_WRLCK, static_cast<int64_t>(offset), l)) {
    err = ErrorFromErrno(errno);
    return false;
  }
  locks_.emplace_back(offset, static_cast<uint64_t>(l));
  if (claimed_) ++claimed_->locks;
  return true;
}

bool Handle::Unlock(uint64_t offset, uint64_t len, int16_t& err) {
  err = 0;
  if (fd_ < 0) {
    err = kErrBadFileNameOrNumber;
    return false;
  }
  const auto l = static_cast<uint64_t>(ClampLen(offset, len));
  for (auto it = locks_.begin(); it != locks_.end(); ++it) {
    if (it->first == offset && it->second == l) {
      if (!SetLock(fd_, F_UNLCK, static_cast<int64_t>(offset), static_cast<int64_t>(l))) {
        err = ErrorFromErrno(errno);
        return false;
      }
      locks_.erase(it);
      if (claimed_) --claimed_->locks;
      return true;
    }
  }
  err = kErrSharing;  // no such lock held through this handle
  return false;
}

bool DeleteFile(const std::string& path, int16_t& err) {
  err = 0;
  if (ClaimedHere(path)) {
    // The claim keeps every other handle away from the file.
    if (::unlink(path.c_str()) != 0) {
      err = ErrorFromErrno(errno);
      return false;
    }
    return true;
  }
  for (int attempt = 1;; ++attempt) {
    int fd = ::open(path.c_str(), O_CLOEXEC | O_RDWR);
    if (fd < 0) fd = ::open(path.c_str(), O_CLOEXEC | O_RDONLY);
    if (fd < 0) {
      err = ErrorFromErrno(errno);
      return false;
    }
    if (AfterOpenHook()) AfterOpenHook()(path);
    // A write lock on the "open" marker fails while any handle holds it, and
    // while we hold it no handle can open the file before it is gone.
    bool inUse = false;
    const bool locked = SetLock(fd, F_WRLCK, kMarkerBase + kOpen, 1);
    if (!locked && (errno != EBADF || !Conflicts(fd, F_WRLCK, kMarkerBase + kOpen, 1, inUse) || inUse)) {
      ::close(fd);
      err = kErrSharing;
      return false;
    }
    // The name may have been deleted and made again since our open: the marker
    // we hold is then another file's, and the file under the name may be in use.
    if (!NameLeadsTo(path, fd)) {
      ::close(fd);
      if (attempt == kOpenAttempts) {
        err = kErrSharing;
        return false;
      }
      continue;
    }
    int rc = ::unlink(path.c_str());
    int e = errno;
    ::close(fd);
    if (rc != 0) {
      err = ErrorFromErrno(e);
      return false;
    }
    return true;
  }
}

bool IsFileInUse(const std::string& path, bool forWriting) {
  // Only the holder of a claim can have the file open.
  if (ClaimedHere(path)) return false;
  int fd = ::open(path.c_str(), O_CLOEXEC | O_RDONLY);
  if (fd < 0) return false;
  bool inUse = MarkerHeldByOthers(fd, forWriting ? kOpenWrite : kOpen);
  ::close(fd);
  return inUse;
}

bool ClaimedHere(const std::string& path) { return !Claims().empty() && Claims().count(ClaimName(path)) != 0; }

Claim::~Claim() { Release(); }

bool Claim::Take(const std::vector<std::string>& paths, int16_t& err) {
  err = 0;
  Release();
  for (const std::string& path : paths) {
    const std::string name = ClaimName(path);
    if (Claims().count(name) != 0) {
      // Claimed already, by another claim of this process.
      Release();
      err = kErrSharing;
      return false;
    }
    int fd = ::open(path.c_str(), O_CLOEXEC | O_RDWR);
    if (fd < 0 && errno == ENOENT) continue;
    if (fd < 0) {
      err = ErrorFromErrno(errno);
      Release();
      return false;
    }
    if (!ClaimDescriptor(fd) || !NameLeadsTo(path, fd)) {
      ::close(fd);
      Release();
      err = kErrSharing;
      return false;
    }
    auto file = std::make_shared<ClaimedFile>();
    file->fd = fd;
    Claims()[name] = std::move(file);
    names_.push_back(name);
  }
  held_ = true;
  return true;
}

void Claim::Release() {
  for (const std::string& name : names_) {
    auto it = Claims().find(name);
    if (it == Claims().end()) continue;
    Forget(*it->second);
    Claims().erase(it);
  }
  names_.clear();
  held_ = false;
}

}  // namespace files
