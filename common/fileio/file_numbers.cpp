/*
 * Keeps a table of open files addressed by small numbers and offers sequential, binary and random
 * access through them. An open call checks its arguments, takes the lowest free number of the
 * chosen range and stores the handle under it; later calls look the file up by number, check that
 * its kind fits and turn a record number or position into a byte offset. Sequential files also
 * carry a position that line reading and writing move forward. A number is valid from a successful
 * open until it is closed, after which it may be given to another file. Failures return false with
 * an error number, which stays 0 when an argument is refused before any file is touched.
 */
#include "common/fileio/file_numbers.hpp"

#include <array>
#include <memory>

#include "common/text/text_helpers.hpp"
#include "platform/files/file_handle.hpp"

namespace fileio {
namespace {

// Fixed when the file is opened. The record, byte and line functions each accept one kind, while
// the functions working on raw offsets accept them all.
enum class Kind { Sequential, Binary, Random };

// The state of one open number. `recordLength` is 0 for binary files, and `mode` is 0 for binary
// and random ones.
struct OpenFile {
  files::Handle handle;
  Kind kind = Kind::Random;
  int recordLength = 0;
  int16_t mode = 0;
  uint64_t position = 0;  // sequential read/write position
};

// The index is the file number. Slot 0 stays empty because 0 means no file, which leaves 1 to 511,
// and a null slot is a free number. The table owns the files.
std::array<std::unique_ptr<OpenFile>, 512> g_files;

// Gives null for a number out of range as well as for a free one. The pointer is good only until
// the number is closed.
OpenFile* Find(int16_t fileNo) {
  if (fileNo <= 0 || fileNo >= static_cast<int16_t>(g_files.size())) return nullptr;
  return g_files[static_cast<std::size_t>(fileNo)].get();
}

// Picks the lowest free number but does not reserve it; the number counts as taken only once
// OpenCommon fills its slot. An unknown range word and a full range both give false.
bool FreeNumber(int16_t rangeWord, int16_t& number) {
  int first, last;
  if (rangeWord == kRangeLow) {
    first = 1;
    last = 255;
  } else if (rangeWord == kRangeHigh) {
    first = 256;
    last = 511;
  } else {
    return false;
  }
  for (int n = first; n <= last; ++n) {
    if (!g_files[static_cast<std::size_t>(n)]) {
      number = static_cast<int16_t>(n);
      return true;
    }
  }
  return false;
}

// An unknown word leaves `share` unset, so callers must stop on false before using it.
bool ShareOf(int16_t lockWord, files::Share& share) {
  switch (lockWord) {
    case kLockDefault: share = files::Share::Default; return true;
    case kLockRead: share = files::Share::DenyRead; return true;
    case kLockWrite: share = files::Share::DenyWrite; return true;
    case kLockReadWrite: share = files::Share::DenyReadWrite; return true;
    case kLockShared: share = files::Share::Shared; return true;
    default: return false;
  }
}

bool AccessOf(int16_t accessWord, files::Access& access) {
  switch (accessWord) {
    case kAccessRead: access = files::Access::Read; return true;
    case kAccessWrite: access = files::Access::Write; return true;
    case kAccessReadWrite: access = files::Access::ReadWrite; return true;
    default: return false;
  }
}

// The shared end of the three open functions. The number is looked up first, but the slot and
// `fileNo` are written only after the file has opened, so a failed open uses up no number and
// leaves the caller's variable alone.
bool OpenCommon(const std::string& rawPath, int16_t& fileNo, int16_t rangeWord, Kind kind,
                files::Access access, files::Share share, files::Create create,
                int recordLength, int16_t mode, int16_t& errNo) {
  const std::string path(text::Trim(rawPath));
  int16_t number = 0;
  if (!FreeNumber(rangeWord, number)) {
    errNo = files::kErrTooManyFiles;  // every number of the range is in use
    return false;
  }
  auto file = std::make_unique<OpenFile>();
  if (!file->handle.Open(path, access, share, create, errNo)) return false;
  file->kind = kind;
  file->recordLength = recordLength;
  file->mode = mode;
  // Appending starts at the current end of the file; the other modes start at 0.
  if (mode == kModeAppend) {
    int16_t e;
    file->handle.Size(file->position, e);
  }
  g_files[static_cast<std::size_t>(number)] = std::move(file);
  fileNo = number;
  return true;
}

// Gives the bytes to lock for a record. With a record length of 128, record 3 is offset 256 and
// length 128. A record number below 1 stands for the whole file. Locking and unlocking both use
// this, so the same record number gives the same range.
bool RecordRange(OpenFile* f, int32_t recordNo, uint64_t& offset, uint64_t& len) {
  if (recordNo >= 1) {
    // Both factors are widened before multiplying, so offsets beyond 32 bits do not overflow.
    offset = static_cast<uint64_t>(recordNo - 1) * static_cast<uint64_t>(f->recordLength);
    len = static_cast<uint64_t>(f->recordLength);
  } else {
    offset = 0;
    len = 0;  // the whole data range
  }
  return true;
}

}  // namespace
}  // namespace fileio

using namespace fileio;

// Bad arguments return false with errNo still 0, which lets a caller tell them from a failed open.
bool Fnc_OpenSequentialFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                            int16_t modeWord, int16_t lockWord, int16_t recordLength,
                            int16_t& errNo) {
  errNo = 0;
  if (text::Trim(path).empty() || (rangeWord != kRangeLow && rangeWord != kRangeHigh)) return false;
  files::Share share;
  if (!ShareOf(lockWord, share)) return false;
  files::Access access;
  files::Create create;
  switch (modeWord) {
    // The mode decides what happens to the file: input needs an existing one, output replaces its
    // contents, and append keeps them and creates the file if there is none.
    case kModeInput: access = files::Access::Read; create = files::Create::OpenExisting; break;
    case kModeOutput: access = files::Access::Write; create = files::Create::Replace; break;
    case kModeAppend: access = files::Access::Write; create = files::Create::OpenOrCreate; break;
    default: return false;
  }
  return OpenCommon(path, fileNo, rangeWord, Kind::Sequential, access, share, create,
                    recordLength > 0 ? recordLength : kDefaultRecordLength, modeWord, errNo);
}

// Binary files have no records, hence the record length 0. The file is created when missing,
// whatever access is asked for.
bool Fnc_OpenBinaryFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                        int16_t accessWord, int16_t lockWord, int16_t& errNo) {
  errNo = 0;
  if (text::Trim(path).empty() || (rangeWord != kRangeLow && rangeWord != kRangeHigh)) return false;
  files::Access access;
  files::Share share;
  if (!AccessOf(accessWord, access) || !ShareOf(lockWord, share)) return false;
  return OpenCommon(path, fileNo, rangeWord, Kind::Binary, access, share,
                    files::Create::OpenOrCreate, 0, 0, errNo);
}

bool Fnc_OpenRandomFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                        int16_t accessWord, int16_t lockWord, int16_t recordLength,
                        int16_t& errNo) {
  errNo = 0;
  if (text::Trim(path).empty() || (rangeWord != kRangeLow && rangeWord != kRangeHigh)) return false;
  files::Access access;
  files::Share share;
  if (!AccessOf(accessWord, access) || !ShareOf(lockWord, share)) return false;
  // The kind set here is what admits the file to record reads, writes and locks. A length of 0 or
  // less becomes kDefaultRecordLength, so the record offsets never work with a zero length.
  return OpenCommon(path, fileNo, rangeWord, Kind::Random, access, share,
                    files::Create::OpenOrCreate,
                    recordLength > 0 ? recordLength : kDefaultRecordLength, 0, errNo);
}

// Sets `fileNo` to 0 on success, so a second close of the same variable returns false without an
// error number and cannot hit a file that has since taken the number.
bool Fnc_CloseFileNo(int16_t& fileNo, int16_t& errNo) {
  errNo = 0;
  if (fileNo == 0) return false;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  bool ok = f->handle.Close(errNo);
  // The slot is freed even when Close reports an error. `fileNo` then keeps its value, though the
  // number no longer refers to this file.
  g_files[static_cast<std::size_t>(fileNo)].reset();
  if (!ok) return false;
  fileNo = 0;
  return true;
}

// Tries up to kLockAttempts times and returns at the first success, with no pause between tries in
// this loop. After the last failure errNo holds that try's error. A file of another kind is
// refused at once with errNo 0.
bool Fnc_LockRecord(int16_t fileNo, int32_t recordNo, int16_t& errNo) {
  errNo = 0;
  if (fileNo <= 0) return false;
  OpenFile* f = Find(fileNo);
  if (f && f->kind != Kind::Random) return false;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    if (!f) {
      errNo = files::kErrBadFileNameOrNumber;
      continue;
    }
    uint64_t offset, len;
    RecordRange(f, recordNo, offset, len);
    if (f->handle.Lock(offset, len, errNo)) return true;
  }
  return false;
}

// Makes a single attempt. It must be given the record number used for the lock, since the byte
// range is worked out from it again.
bool Fnc_UnlockRecord(int16_t fileNo, int32_t recordNo, int16_t& errNo) {
  errNo = 0;
  if (fileNo <= 0) return false;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  if (f->kind != Kind::Random) return false;
  uint64_t offset, len;
  RecordRange(f, recordNo, offset, len);
  return f->handle.Unlock(offset, len, errNo);
}

bool Fnc_CheckFileOpen(int16_t fileNo) { return Find(fileNo) != nullptr; }

namespace fileio {

namespace {

// The open file and byte offset of record `recordNo` of a random file.
OpenFile* RecordAt(int16_t fileNo, int32_t recordNo, std::size_t len, uint64_t& offset, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f || f->kind != Kind::Random) {
    errNo = files::kErrBadFileNameOrNumber;
    return nullptr;
  }
  // A shorter length is allowed and touches only the start of the record. A longer one would run
  // into the next record, so it is refused.
  if (recordNo < 1 || len > static_cast<std::size_t>(f->recordLength)) {
    errNo = 63;  // bad record number / length
    return nullptr;
  }
  offset = static_cast<uint64_t>(recordNo - 1) * static_cast<uint64_t>(f->recordLength);
  return f;
}

// The open file and byte offset of 1-based `position` of a binary file.
OpenFile* BytesAt(int16_t fileNo, int64_t position, uint64_t& offset, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f || f->kind != Kind::Binary || position < 1) {
    errNo = files::kErrBadFileNameOrNumber;
    return nullptr;
  }
  // Positions count from 1 and file offsets from 0, so position 1 is the first byte.
  offset = static_cast<uint64_t>(position - 1);
  return f;
}

}  // namespace

// RecordAt has already set errNo when it gives null, and the && then skips the read, so that error
// reaches the caller unchanged.
bool GetRecord(int16_t fileNo, int32_t recordNo, void* buffer, std::size_t len, int16_t& errNo) {
  uint64_t offset = 0;
  OpenFile* f = RecordAt(fileNo, recordNo, len, offset, errNo);
  return f && f->handle.ReadAt(offset, buffer, len, errNo);
}

bool PutRecord(int16_t fileNo, int32_t recordNo, const void* data, std::size_t len, int16_t& errNo) {
  uint64_t offset = 0;
  OpenFile* f = RecordAt(fileNo, recordNo, len, offset, errNo);
  return f && f->handle.WriteAt(offset, data, len, errNo);
}

bool GetBytes(int16_t fileNo, int64_t position, void* buffer, std::size_t len, int16_t& errNo) {
  uint64_t offset = 0;
  OpenFile* f = BytesAt(fileNo, position, offset, errNo);
  return f && f->handle.ReadAt(offset, buffer, len, errNo);
}

bool PutBytes(int16_t fileNo, int64_t position, const void* data, std::size_t len, int16_t& errNo) {
  uint64_t offset = 0;
  OpenFile* f = BytesAt(fileNo, position, offset, errNo);
  return f && f->handle.WriteAt(offset, data, len, errNo);
}

// Takes a 0-based offset, unlike GetBytes, and works on any kind of file. It does not move the
// position of a sequential file. `check` chooses whether the handle checks locks for this read.
bool ReadBytesAt(int16_t fileNo, uint64_t offset, void* buffer, std::size_t len, bool check, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  return f->handle.ReadAt(offset, buffer, len, errNo, check ? files::LockCheck::Check : files::LockCheck::Skip);
}

bool WriteBytesAt(int16_t fileNo, uint64_t offset, const void* data, std::size_t len, bool check, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  return f->handle.WriteAt(offset, data, len, errNo, check ? files::LockCheck::Check : files::LockCheck::Skip);
}

bool CheckBytes(int16_t fileNo, uint64_t offset, uint64_t len, bool forWrite, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  return f->handle.CheckRange(offset, len, forWrite, errNo);
}

// The table keeps ownership; the pointer must not be used after the number is closed.
const files::Handle* HandleOf(int16_t fileNo) {
  OpenFile* f = Find(fileNo);
  return f ? &f->handle : nullptr;
}

bool FileLength(int16_t fileNo, uint64_t& length, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  return f->handle.Size(length, errNo);
}

// 0 means there is no record length to use: the number is not open, or the file is sequential or
// binary.
int RecordLength(int16_t fileNo) {
  OpenFile* f = Find(fileNo);
  return f && f->kind == Kind::Random ? f->recordLength : 0;
}

// An unknown number or an unreadable size counts as the end, so a loop that reads until the end
// stops. Only the line functions move the position, so for binary and random files this is true
// just when the file is empty.
bool AtEndOfFile(int16_t fileNo) {
  OpenFile* f = Find(fileNo);
  if (!f) return true;
  uint64_t size = 0;
  int16_t e;
  if (!f->handle.Size(size, e)) return true;
  return f->position >= size;
}

// Reads up to the next LF and removes the line end. For "AB\r\nC" the first call gives "AB" and
// leaves the position at 4, the second gives "C", although no LF follows it. `line` is written
// only on success.
bool LineInput(int16_t fileNo, std::string& line, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f || f->kind != Kind::Sequential || f->mode != kModeInput) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  if (AtEndOfFile(fileNo)) {
    errNo = 62;  // input past end of file
    return false;
  }
  std::string out;
  char chunk[512];
  while (true) {
    // The size is asked for again before each chunk, so the read never goes past the current end.
    // Reaching it ends the line without an error.
    uint64_t size = 0;
    if (!f->handle.Size(size, errNo)) return false;
    if (f->position >= size) break;
    std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(sizeof chunk, size - f->position));
    if (!f->handle.ReadAt(f->position, chunk, n, errNo)) return false;
    std::size_t i = 0;
    for (; i < n && chunk[i] != '\n'; ++i) {}
    out.append(chunk, i);
    // Moves only over the bytes used; the rest of the chunk belongs to the next line and is read
    // again by the next call.
    f->position += i;
    if (i < n) {
      f->position += 1;  // the LF
      break;
    }
  }
  // Done after the loop because the CR may end one chunk and the LF start the next. Just one CR is
  // removed, and CRs inside the line stay.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  line = std::move(out);
  return true;
}

// Accepts files opened for output or append. The position moves only after the whole line was
// written, so after a failure the next call writes at the same place.
bool PrintLine(int16_t fileNo, const std::string& line, int16_t& errNo) {
  errNo = 0;
  OpenFile* f = Find(fileNo);
  if (!f || f->kind != Kind::Sequential || f->mode == kModeInput) {
    errNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  std::string data = line + "\r\n";
  if (!f->handle.WriteAt(f->position, data.data(), data.size(), errNo)) return false;
  f->position += data.size();
  return true;
}

}  // namespace fileio
