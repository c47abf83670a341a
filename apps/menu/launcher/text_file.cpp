/*
 * Keeps the launcher's open files in one process-wide table keyed by file number, and builds
 * whole-file text helpers on top of it. A number comes from Fnc_FileOpen, selects the handle in
 * the read and write calls, and stays taken until Fnc_FileClose removes its entry. The mode stored
 * at opening decides whether reading or writing is accepted. The helpers open, transfer and close
 * in one call, and convert between UTF-8 and CP932 around the byte transfer.
 */
#include "apps/menu/launcher/text_file.hpp"

#include <algorithm>
#include <map>

#include "apps/menu/launcher/utility.hpp"
#include "platform/codepage/codepage.hpp"
#include "platform/files/file_handle.hpp"

namespace menu {
namespace {

struct OpenFile {
  files::Handle handle;
  int16_t mode = kModeInput;
  uint64_t position = 0;  // where the next write goes
};

// Built on first call and shared by the routines below; an entry lives until Fnc_FileClose erases
// it.
std::map<int16_t, OpenFile>& OpenFiles() {
  static std::map<int16_t, OpenFile> files;
  return files;
}

// The platform's error for an internal failure.
constexpr int16_t kErrInternal = 51;

}  // namespace

// A refused argument returns false with error number 0, so a caller can tell it from a failed
// open. IntPara_FileNo is assigned only on success.
bool Fnc_FileOpen(const std::string& /*StrPara_Title*/, const std::string& StrPara_Path, int16_t& IntPara_FileNo,
                  int16_t IntPara_NoRange, int16_t IntPara_Mode, int16_t IntPara_Lock, int16_t /*IntPara_RecLen*/,
                  int16_t& IntPara_ErrNo) {
  IntPara_ErrNo = 0;
  const std::string path = Fnc_LocalPath(Fnc_Trim(StrPara_Path));
  if (path.empty()) return false;
  int16_t first = 0;
  if (IntPara_NoRange == 0) {
    first = 1;
  } else if (IntPara_NoRange == -1) {
    first = 256;
  } else {
    return false;
  }
  if (IntPara_Mode != kModeInput && IntPara_Mode != kModeOutput && IntPara_Mode != kModeAppend) return false;
  if (IntPara_Lock < kLockNone || IntPara_Lock > kLockShared) return false;
  try {
    auto& table = OpenFiles();
    int16_t number = 0;
    // Takes the lowest free number. The bound is exclusive, so 255 numbers are tried: 1 to 255, or
    // 256 to 510.
    for (int16_t k = first; k < first + 255; ++k) {
      if (table.count(k) == 0) {
        number = k;
        break;
      }
    }
    // 0 is outside both ranges, so it can stand for "none free" here and for "no file" in
    // Fnc_FileClose.
    if (number == 0) {
      IntPara_ErrNo = files::kErrTooManyFiles;
      return false;
    }
    OpenFile file;
    file.mode = IntPara_Mode;
    // The cast relies on the lock codes and files::Share having the same numeric values; a change
    // to one must be made in the other.
    const files::Share share = static_cast<files::Share>(IntPara_Lock);
    const files::Access access = IntPara_Mode == kModeInput ? files::Access::Read : files::Access::Write;
    const files::Create create = IntPara_Mode == kModeInput    ? files::Create::OpenExisting
                                 : IntPara_Mode == kModeOutput ? files::Create::Replace
                                                               : files::Create::OpenOrCreate;
    int16_t err = 0;
    if (!file.handle.Open(path, access, share, create, err)) {
      IntPara_ErrNo = err;
      return false;
    }
    // Appending starts at the present size: with 10 bytes in the file, the first write goes to
    // offset 10.
    if (IntPara_Mode == kModeAppend && !file.handle.Size(file.position, err)) {
      file.handle.Close(err);
      IntPara_ErrNo = err;
      return false;
    }
    // The handle enters the table only once everything has succeeded, so a failed open leaves no
    // number taken.
    table.emplace(number, std::move(file));
    IntPara_FileNo = number;
    return true;
  } catch (...) {
    IntPara_ErrNo = kErrInternal;
    return false;
  }
}

bool Fnc_FileClose(int16_t& IntPara_FileNo, int16_t& IntPara_ErrNo) {
  IntPara_ErrNo = 0;
  if (IntPara_FileNo == 0) return false;
  auto& table = OpenFiles();
  auto it = table.find(IntPara_FileNo);
  if (it == table.end()) {
    IntPara_ErrNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  int16_t err = 0;
  const bool ok = it->second.handle.Close(err);
  // The entry goes even when closing failed: the number is free again and the caller's variable
  // becomes 0, with the error still reported.
  table.erase(it);
  IntPara_FileNo = 0;
  if (!ok) IntPara_ErrNo = err;
  return ok;
}

bool Fnc_FileReadAll(int16_t IntPara_FileNo, std::string& StrPara_Bytes, int16_t& IntPara_ErrNo) {
  IntPara_ErrNo = 0;
  auto& table = OpenFiles();
  auto it = table.find(IntPara_FileNo);
  if (it == table.end() || it->second.mode != kModeInput) {
    IntPara_ErrNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  try {
    uint64_t size = 0;
    int16_t err = 0;
    if (!it->second.handle.Size(size, err)) {
      IntPara_ErrNo = err;
      return false;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Reads from offset 0, so a repeated call gives the whole file again. An empty file skips the
    // read and succeeds with no bytes.
    if (size > 0 && !it->second.handle.ReadAt(0, bytes.data(), bytes.size(), err)) {
      IntPara_ErrNo = err;
      return false;
    }
    StrPara_Bytes = std::move(bytes);
    return true;
  } catch (...) {
    IntPara_ErrNo = kErrInternal;
    return false;
  }
}

bool Fnc_FileWrite(int16_t IntPara_FileNo, std::string_view StrPara_Bytes, int16_t& IntPara_ErrNo) {
  IntPara_ErrNo = 0;
  auto& table = OpenFiles();
  auto it = table.find(IntPara_FileNo);
  if (it == table.end() || it->second.mode == kModeInput) {
    IntPara_ErrNo = files::kErrBadFileNameOrNumber;
    return false;
  }
  int16_t err = 0;
  if (!it->second.handle.WriteAt(it->second.position, StrPara_Bytes.data(), StrPara_Bytes.size(), err)) {
    IntPara_ErrNo = err;
    return false;
  }
  // Advances only after a successful write; after a failure the next write starts at the same
  // offset.
  it->second.position += StrPara_Bytes.size();
  return true;
}

bool Fnc_WriteTextFile(const std::string& StrPara_Path, const std::string& StrPara_Text) {
  std::string bytes;
  // Converting before opening matters: output mode replaces the file, so text without a CP932 form
  // must fail while the old content still stands.
  if (!cp932::FromUtf8(StrPara_Text, bytes)) return false;
  bytes += "\r\n";
  int16_t fileNo = 0;
  int16_t err = 0;
  if (!Fnc_FileOpen("", StrPara_Path, fileNo, 0, kModeOutput, kLockDenyWrite, 0, err)) return false;
  const bool written = Fnc_FileWrite(fileNo, bytes, err);
  // Closed even after a failed write, which frees the number and comes before the deletion below.
  const bool closed = Fnc_FileClose(fileNo, err);
  if (!written) {
    int16_t ignored = 0;
    files::DeleteFile(Fnc_LocalPath(Fnc_Trim(StrPara_Path)), ignored);
  }
  return written && closed;
}

bool Fnc_ReadFileBytes(const std::string& path, std::string& bytes) {
  int16_t fileNo = 0;
  int16_t err = 0;
  if (!Fnc_FileOpen("", path, fileNo, 0, kModeInput, kLockShared, 0, err)) return false;
  const bool read = Fnc_FileReadAll(fileNo, bytes, err);
  // The result of closing is ignored, since the bytes are already in memory; only the read
  // decides.
  Fnc_FileClose(fileNo, err);
  return read;
}

bool Fnc_ReadTextFile(const std::string& StrPara_Path, std::string& StrPara_Text) {
  StrPara_Text.clear();
  std::string bytes;
  if (!Fnc_ReadFileBytes(StrPara_Path, bytes)) return false;
  // Decoded into a local, so a failed conversion leaves the caller's text empty.
  std::string text;
  if (!cp932::ToUtf8(bytes, text)) return false;
  StrPara_Text = std::move(text);
  return true;
}

// Only the first line is decoded, so undecodable bytes further down do not matter. Without a line
// ending the search gives npos, and the minimum keeps the full size.
bool Fnc_ReadFirstLine(const std::string& StrPara_Path, std::string& StrPara_Line) {
  StrPara_Line.clear();
  std::string bytes;
  if (!Fnc_ReadFileBytes(StrPara_Path, bytes)) return false;
  // CR and LF never occur inside a two-byte CP932 character.
  bytes.resize(std::min(bytes.size(), bytes.find_first_of("\r\n")));
  return cp932::ToUtf8(bytes, StrPara_Line);
}

// For example, "a\r\n\nb" gives "a", "" and "b"; an empty text gives no lines.
std::vector<std::string> Fnc_SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    // CR LF is skipped as one ending of two characters, any other ending as one. The size test
    // keeps a CR at the very end from reading past the text.
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace menu
