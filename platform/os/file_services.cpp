/*
 * Implements Windows-style file calls with Linux system calls, turning stat and statx results into
 * the attribute bits, times and entries that callers see. CopyFile takes the longest path: it
 * checks source and destination, has the bytes moved and synced through g_copyIo, restores the
 * times and finally sets the attributes. That pointer is the changeable state the functions share;
 * SetCopyIo swaps it, and renames, links, folder syncs and RemoveName go through it too.
 * Descriptors are held by Fd, so an early return closes them, while folder streams are closed by
 * hand.
 */
#include "platform/os/file_services.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/files/file_handle.hpp"

namespace os {
namespace {

// Owns one descriptor, with a negative number meaning none. Copying is deleted because two owners
// would close the same number, which may by then belong to another open file.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    // The member is cleared before the close, so the destructor cannot close the number a second
    // time. Unlike the destructor, this reports a failing close, which can be the first sign of a
    // lost write.
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

FileTime FromStatx(const struct statx_timestamp& t) {
  return FileTime{t.tv_sec, static_cast<int32_t>(t.tv_nsec)};
}

struct timespec ToTimespec(const FileTime& t) {
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(t.seconds);
  ts.tv_nsec = t.nanoseconds;
  return ts;
}

bool WriteAll(int fd, const char* data, std::size_t len) {
  while (len > 0) {
    const ssize_t n = ::write(fd, data, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked, so the rest is offered again: of 100 bytes with 60
    // taken, data moves on by 60 and len falls to 40.
    data += n;
    len -= static_cast<std::size_t>(n);
  }
  return true;
}

bool CopyBytes(int from, int to) {
  // copy_file_range lets the filesystem share or copy extents itself; plain
  // reads and writes serve where it is not supported.
  for (;;) {
    // Null offsets make the call use and advance both descriptors' own positions. If it stops
    // working after some bytes, the read loop below therefore carries on at the right place
    // instead of starting over.
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    break;
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(to, buf, static_cast<std::size_t>(n))) return false;
  }
}

class SystemCopy final : public CopyIo {
 public:
  bool CopyData(int from, int to) override { return CopyBytes(from, to); }
  int RenameNoReplace(const char* from, const char* to) override {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A filesystem without the no-replace flag: test, then rename.
    struct stat st {};
    // lstat sees a link itself, so a link pointing nowhere still counts as an existing name.
    if (::lstat(to, &st) == 0) {
      errno = EEXIST;
      return -1;
    }
    return ::rename(from, to);
  }
  int RenameReplace(const char* from, const char* to) override { return ::rename(from, to); }
  int Link(const char* existing, const char* name) override { return ::link(existing, name); }
  int Unlink(const char* path) override { return ::unlink(path); }
  int Sync(int fd) override { return ::fsync(fd); }
};

SystemCopy g_systemCopy;
CopyIo* g_copyIo = &g_systemCopy;

// Wildcards of the platform: * any run of characters, ? one character.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  // The star is tried against every remaining suffix, the empty one included. With "*.QRV" and
  // "KANRI.QRV", n moves on five characters until ".QRV" meets ".QRV". The test for the end comes
  // after the attempt, so that a trailing star can match nothing.
  if (*pattern == '*') {
    for (const char* n = name;; ++n) {
      if (Matches(pattern + 1, n)) return true;
      if (*n == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && Matches(pattern + 1, name + 1);
}

FolderEntry EntryOf(std::string name, const struct stat& st) {
  FolderEntry e;
  e.name = std::move(name);
  e.kind = S_ISREG(st.st_mode)   ? FolderEntry::Kind::File
           : S_ISDIR(st.st_mode) ? FolderEntry::Kind::Folder
           : S_ISLNK(st.st_mode) ? FolderEntry::Kind::Link
                                 : FolderEntry::Kind::Other;
  e.owner = static_cast<uint32_t>(st.st_uid);
  e.mode = static_cast<uint32_t>(st.st_mode & 07777);
  return e;
}

uint32_t AttributesOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return kAttrDirectory;
  return (st.st_mode & S_IWUSR) == 0 ? kAttrReadOnly : kAttrNormal;
}

}  // namespace

bool GetFileTimes(const std::string& path, FileTimes& times) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct statx sx {};
  if (::statx(fd.get(), "", AT_EMPTY_PATH, STATX_ATIME | STATX_MTIME | STATX_BTIME, &sx) != 0) {
    return false;
  }
  times.lastAccess = FromStatx(sx.stx_atime);
  times.lastWrite = FromStatx(sx.stx_mtime);
  times.creationKept = (sx.stx_mask & STATX_BTIME) != 0;
  times.creation = times.creationKept ? FromStatx(sx.stx_btime) : times.lastWrite;
  return true;
}

bool SetFileTimes(const std::string& path, const FileTimes& times) {
  const struct timespec ts[2] = {ToTimespec(times.lastAccess), ToTimespec(times.lastWrite)};
  return ::utimensat(AT_FDCWD, path.c_str(), ts, 0) == 0;
}

bool FileTimeToLocal(const FileTime& time, SystemTime& local) {
  const time_t t = static_cast<time_t>(time.seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr || tm.tm_year + 1900 < 1601 || tm.tm_year + 1900 > 30827) {
    return false;
  }
  local.year = static_cast<uint16_t>(tm.tm_year + 1900);
  local.month = static_cast<uint16_t>(tm.tm_mon + 1);
  local.dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  local.day = static_cast<uint16_t>(tm.tm_mday);
  local.hour = static_cast<uint16_t>(tm.tm_hour);
  local.minute = static_cast<uint16_t>(tm.tm_min);
  local.second = static_cast<uint16_t>(tm.tm_sec);
  local.milliseconds = static_cast<uint16_t>(time.nanoseconds / 1000000);
  return true;
}

bool LocalToFileTime(const SystemTime& local, FileTime& time) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int y = local.year, m = local.month;
  if (y < 1601 || y > 30827 || m < 1 || m > 12 || local.day < 1 || local.hour > 23 ||
      local.minute > 59 || local.second > 59 || local.milliseconds > 999) {
    return false;
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // For February 2024 the limit is 28 + 1 = 29, for February 2025 it is 28. The check is needed
  // because mktime would turn February 30 into a day in March instead of failing.
  if (local.day > days[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  struct tm tm {};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_isdst = -1;
  // -1 is also the valid time one second before 1970 UTC, so errno, cleared first, tells it from a
  // failure.
  errno = 0;
  const time_t t = ::mktime(&tm);
  if (t == static_cast<time_t>(-1) && errno != 0) return false;
  time.seconds = static_cast<int64_t>(t);
  time.nanoseconds = local.milliseconds * 1000000;
  return true;
}

uint32_t GetFileAttributes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kInvalidAttributes;
  return AttributesOf(st);
}

bool SetFileAttributes(const std::string& path, uint32_t attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) return true;
  mode_t mode = st.st_mode & 07777;
  if ((attributes & kAttrReadOnly) != 0) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode |= S_IWUSR;
  }
  // chmod is skipped when the permissions already fit, so a caller who may not change the file's
  // mode still succeeds when nothing has to change.
  return mode == (st.st_mode & 07777) || ::chmod(path.c_str(), mode) == 0;
}

bool IsOpenForWritingByOther(const std::string& path) {
  return files::IsFileInUse(path, /*forWriting=*/true);
}

bool IsOpenByOther(const std::string& path) {
  return files::IsFileInUse(path, /*forWriting=*/false);
}

namespace {

// False with errno set to `err`: for refusals that no system call made.
bool Refuse(int err) {
  errno = err;
  return false;
}

}  // namespace

bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists) {
  Fd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat src {};
  // Reading the type, identity and times from the open descriptor ties them to the very file whose
  // bytes are copied, even if the path is renamed meanwhile.
  if (from.get() < 0 || ::fstat(from.get(), &src) != 0) return false;
  if (!S_ISREG(src.st_mode)) return Refuse(S_ISDIR(src.st_mode) ? EISDIR : EINVAL);
  if (IsOpenForWritingByOther(source)) return Refuse(EBUSY);

  struct stat dst {};
  const bool exists = ::stat(destination.c_str(), &dst) == 0;
  if (exists) {
    if (failIfExists) return Refuse(EEXIST);
    if (!S_ISREG(dst.st_mode)) return Refuse(S_ISDIR(dst.st_mode) ? EISDIR : EINVAL);
    // The refusals come before the open below, because O_TRUNC empties the destination at once; if
    // both paths named the source, its data would be gone before the first read.
    if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return Refuse(EINVAL);
    if ((dst.st_mode & S_IWUSR) == 0) return Refuse(EACCES);  // read-only
    if (IsOpenByOther(destination)) return Refuse(EBUSY);
  }
  // O_EXCL makes the open fail if the name appeared after the stat above, so a file made by
  // someone else in between is not written over.
  const int flags = O_WRONLY | O_CLOEXEC | (exists ? O_TRUNC : O_CREAT | O_EXCL);
  // The mode counts only for a new file. A read-only source may give 0444, yet the descriptor from
  // the call that creates the file can still write.
  Fd to(::open(destination.c_str(), flags, src.st_mode & 0777));
  if (to.get() < 0) return false;

  // The times were taken by fstat before the data was read. They are set after the last write,
  // since writing would move the last write time again.
  const struct timespec ts[2] = {src.st_atim, src.st_mtim};
  bool ok = g_copyIo->CopyData(from.get(), to.get()) && g_copyIo->Sync(to.get()) == 0 &&
            ::futimens(to.get(), ts) == 0;
  if (!to.Close()) ok = false;
  if (!ok) {
    const int err = errno;
    ::unlink(destination.c_str());
    return Refuse(err);
  }
  return SetFileAttributes(destination, AttributesOf(src));
}

bool RenameFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && g_copyIo->RenameNoReplace(from.c_str(), to.c_str()) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
  return !from.empty() && !to.empty() && g_copyIo->RenameReplace(from.c_str(), to.c_str()) == 0;
}

bool LinkFile(const std::string& existing, const std::string& name) {
  return !existing.empty() && !name.empty() && g_copyIo->Link(existing.c_str(), name.c_str()) == 0;
}

bool RemoveName(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  // ENOENT here means that the name vanished between the two calls, which is the wanted outcome.
  return g_copyIo->Unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool SyncFolder(const std::string& folder) {
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir.get() >= 0 && g_copyIo->Sync(dir.get()) == 0;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  if (path.empty()) return false;
  // O_EXCL guarantees that the file is this call's own, so removing it after a failure cannot hit
  // a file that was there before.
  Fd to(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
  if (to.get() < 0) return false;
  bool ok = WriteAll(to.get(), bytes.data(), bytes.size()) && g_copyIo->Sync(to.get()) == 0;
  if (!to.Close()) ok = false;
  if (!ok) {
    const int err = errno;
    ::unlink(path.c_str());
    errno = err;
  }
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

CopyIo& SystemCopyIo() { return g_systemCopy; }

CopyIo* SetCopyIo(CopyIo* io) {
  CopyIo* previous = g_copyIo;
  g_copyIo = io != nullptr ? io : &g_systemCopy;
  return previous;
}

bool FindFirstFile(const std::string& pattern, std::string& name, uint32_t& attributes) {
  const std::size_t slash = pattern.rfind('/');
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : pattern.substr(0, slash));
  std::string leaf = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (leaf.find_first_of("*?") == std::string::npos) {
    struct stat st {};
    if (::stat(pattern.c_str(), &st) != 0) return false;
    name = leaf.empty() ? pattern : leaf;  // "/" names the root
    attributes = AttributesOf(st);
    return true;
  }
  if (leaf == "*.*") leaf.resize(1);  // "*"
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const struct dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == ".." || !Matches(leaf.c_str(), entry.c_str())) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry.c_str(), &st, 0) != 0) continue;
    name = entry;
    attributes = AttributesOf(st);
    found = true;
    break;
  }
  ::closedir(dir);
  return found;
}

bool GetEntry(const std::string& path, FolderEntry& entry) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
  entry = EntryOf(slash == std::string::npos ? path : path.substr(slash + 1), st);
  return true;
}

bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  std::vector<FolderEntry> found;
  bool ok = true;
  for (;;) {
    // readdir returns null both at the end and on an error. Only errno separates them, and it has
    // to be cleared each round because fstatat may have set it.
    errno = 0;
    const struct dirent* e = ::readdir(dir);
    if (e == nullptr) {
      ok = errno == 0;
      break;
    }
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    found.push_back(EntryOf(name, st));
  }
  ::closedir(dir);
  // A listing broken off by an error is dropped whole, so entries stays empty.
  if (ok) entries = std::move(found);
  return ok;
}

bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool RemoveEmptyFolder(const std::string& path) {
  if (path.empty()) return false;
  return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

bool CreatePrivateFolders(const std::string& path, std::string& error) {
  if (path.empty() || path.front() != '/') {
    error = path + ": not an absolute path";
    return false;
  }
  // Each prefix that ends before a slash or at the end is made in turn: "/a/b" gives "/a" at
  // position 2 and "/a/b" at position 4. An existing name is accepted here, and the stat
  // afterwards decides whether the whole path is a folder.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      error = prefix + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = path + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace os
