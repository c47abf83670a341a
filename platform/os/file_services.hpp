// The file services the Windows platform gave the programs, on POSIX: file
// times (with local-time conversion), attribute bits, a copy that keeps the
// last write time and attributes, a wildcard file search and folder creation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// A point in time, UTC, as seconds and nanoseconds since 1970-01-01.
struct FileTime {
  int64_t seconds = 0;
  int32_t nanoseconds = 0;
  friend bool operator==(const FileTime&, const FileTime&) = default;
};

struct FileTimes {
  FileTime creation;
  FileTime lastAccess;
  FileTime lastWrite;
  // False when the filesystem keeps no creation time: `creation` is then the
  // last write time.
  bool creationKept = false;
};

// The platform's date-time record, in local time.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;      // 1-12
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
  friend bool operator==(const SystemTime&, const SystemTime&) = default;
};

// The three times of a file, read through a descriptor opened for reading.
// False when the file cannot be opened.
bool GetFileTimes(const std::string& path, FileTimes& times);
// Sets the last access and last write times. Linux cannot set a creation
// time: `times.creation` is ignored, which counts as success.
bool SetFileTimes(const std::string& path, const FileTimes& times);

// UTC <-> local time; milliseconds are the precision of the record. False for
// a record that names no valid local time (month 13, February 30, ...).
bool FileTimeToLocal(const FileTime& time, SystemTime& local);
bool LocalToFileTime(const SystemTime& local, FileTime& time);

// Attribute bits, as the platform numbered them.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrNormal = 0x80;  // a file with no other bit
inline constexpr uint32_t kInvalidAttributes = 0xFFFFFFFF;

// kInvalidAttributes when nothing of that name exists. A file without the
// owner's write permission is read-only.
uint32_t GetFileAttributes(const std::string& path);
// Read-only removes every write permission; clearing it gives the owner write
// permission back. Other bits are ignored, and so are attributes of folders.
bool SetFileAttributes(const std::string& path, uint32_t attributes);

// Whether another handle (of any process) holds the file open for writing,
// or open at all: the file layer's share-mode markers answer both.
bool IsOpenForWritingByOther(const std::string& path);
bool IsOpenByOther(const std::string& path);

// Copies a regular file onto `destination`, keeping its last write time and
// read-only bit. The destination is written in place (created, or truncated
// when it exists and `failIfExists` is false), never renamed into place.
// Refused while another handle has the source open for writing, while any
// handle has the destination open, when the destination is read-only or is
// the source itself. A copy that fails part way is removed. A false return
// leaves errno saying why (EBUSY for a file in use).
bool CopyFile(const std::string& source, const std::string& destination, bool failIfExists);

// Moves a file or folder to a new name in the same filesystem in one step.
// Refused (nothing changed) when something of the name `to` exists already.
bool RenameFile(const std::string& from, const std::string& to);

// Gives the file `from` the name `to` in one step, replacing what `to` named:
// at every moment `to` names the old file or the new one, never nothing. Both
// names in one filesystem.
bool ReplaceFile(const std::string& from, const std::string& to);

// A second name `name` for the file `existing`, in the same filesystem.
// Refused (nothing changed) when something of the name `name` exists.
bool LinkFile(const std::string& existing, const std::string& name);

// Removes the name `path` of a file without asking the file layer whether a
// handle holds the file open (as files::DeleteFile does): only for a name the
// caller made itself or holds under a files::Claim. True when the name is
// gone (also when there was none).
bool RemoveName(const std::string& path);

// Makes the names created, renamed and removed in `folder` durable.
bool SyncFolder(const std::string& folder);

// Creates the file `path` holding `bytes`, written to the disk before the
// call returns. Refused when something of that name exists; a file that could
// not be written whole is removed. A false return leaves errno saying why.
bool WriteNewFile(const std::string& path, const std::string& bytes);

// Whether two paths name one and the same file.
bool SameFile(const std::string& a, const std::string& b);

// The system calls under CopyFile, RenameFile, ReplaceFile, LinkFile,
// RemoveName, SyncFolder and WriteNewFile, in the manner of the file layer's FileIo: the real one calls
// the system; a test puts in one that fails on purpose, so a routine that
// copies or renames a set of files can be tested against a copy that breaks
// off part way, a rename that fails, or a process killed in between.
class CopyIo {
 public:
  virtual ~CopyIo() = default;
  // Copies every byte of `from` onto `to`, both descriptors at offset 0.
  // False, with errno set, when a read or write failed.
  virtual bool CopyData(int from, int to) = 0;
  // rename(2) that never replaces: 0, or -1 with errno set (EEXIST when `to`
  // exists).
  virtual int RenameNoReplace(const char* from, const char* to) = 0;
  // rename(2), replacing `to`: 0, or -1 with errno set.
  virtual int RenameReplace(const char* from, const char* to) = 0;
  // link(2): 0, or -1 with errno set (EEXIST when `name` exists).
  virtual int Link(const char* existing, const char* name) = 0;
  // unlink(2): 0, or -1 with errno set.
  virtual int Unlink(const char* path) = 0;
  // fsync(2) of a file or folder: 0, or -1 with errno set.
  virtual int Sync(int fd) = 0;
};
// The system's own layer.
CopyIo& SystemCopyIo();
// Puts `io` under the copies and renames (nullptr: the system's layer) and
// returns the layer that was in use. Not for use from several threads.
CopyIo* SetCopyIo(CopyIo* io);

// The first entry matching `pattern`, whose last component may hold the
// wildcards * and ? ("*.*" matches every name). False when nothing matches.
bool FindFirstFile(const std::string& pattern, std::string& name, uint32_t& attributes);

// One entry of a folder as the folder holds it: a link is a link, whatever
// it points to.
struct FolderEntry {
  enum class Kind { File, Folder, Link, Other };
  std::string name;
  Kind kind = Kind::Other;
  uint32_t owner = 0;  // user id
  uint32_t mode = 0;   // permission bits (07777)
};

// What `path` is, following links (the entry's name is the path's last
// component). False when nothing of that name exists or it cannot be read.
bool GetEntry(const std::string& path, FolderEntry& entry);
// Every entry of a folder except "." and "..", in the order the folder gives
// them. False (and nothing listed) when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<FolderEntry>& entries);

// Creates one folder (the permissions the umask leaves).
bool CreateFolder(const std::string& path);
// Removes the folder `path` when it is empty; a folder that holds anything,
// and a file of that name, stay. True when the folder is gone (also when
// there was none).
bool RemoveEmptyFolder(const std::string& path);
// Creates the folder `path` (absolute) with every missing parent, each new
// one readable by the user only (mode 0700); true when `path` is then a
// folder. Otherwise `error` names the part that could not be made and why.
bool CreatePrivateFolders(const std::string& path, std::string& error);

}  // namespace os
