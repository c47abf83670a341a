/*
 * Wraps the platform's file and profile services so that failures, exceptions included, come back
 * as false. The simple routines are also the building blocks of the larger ones: the copy reads
 * attributes and times first, copies, then writes them back, and the folder maker tests each level
 * of the path before creating it.
 */
#include "common/fileutil/fileutil.hpp"

#include "platform/profile/profile.hpp"

namespace {

std::string TrimSpaces(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Points into the caller's record, so the setter can replace one time in place. Null means a kind
// outside 0 to 2, which the getter refuses and the setter passes over.
os::FileTime* Slot(os::FileTimes& times, int16_t kind) {
  switch (kind) {
    case kFileTimeCreation:
      return &times.creation;
    case kFileTimeLastAccess:
      return &times.lastAccess;
    case kFileTimeLastWrite:
      return &times.lastWrite;
    default:
      return nullptr;
  }
}

}  // namespace

bool Fnc_GetFileTimeLocal(const std::string& fileName, int16_t kind, os::SystemTime& time) {
  try {
    // Only another writer blocks reading a time; setting one is refused when another handle has
    // the file open at all.
    if (fileName.empty() || os::IsOpenForWritingByOther(fileName)) return false;
    os::FileTimes times;
    if (!os::GetFileTimes(fileName, times)) return false;
    const os::FileTime* chosen = Slot(times, kind);
    return chosen != nullptr && os::FileTimeToLocal(*chosen, time);
  } catch (...) {
    return false;
  }
}

bool Fnc_SetFileTimeLocal(const std::string& fileName, int16_t kind, const os::SystemTime& time) {
  try {
    if (fileName.empty() || os::IsOpenByOther(fileName)) return false;
    os::FileTimes times;
    // The three times are written together, so the present ones are read first to preserve those
    // not asked for.
    if (!os::GetFileTimes(fileName, times)) return false;
    if (os::FileTime* slot = Slot(times, kind)) {
      if (!os::LocalToFileTime(time, *slot)) return false;
    }
    return os::SetFileTimes(fileName, times);
  } catch (...) {
    return false;
  }
}

bool Fnc_GetFileAttr(const std::string& fileName, uint32_t& attributes) {
  try {
    // No test for a missing file here: the caller must look for the all-bits-set value.
    attributes = os::GetFileAttributes(fileName);
    return true;
  } catch (...) {
    return false;
  }
}

bool Fnc_SetFileAttr(const std::string& fileName, uint32_t attributes) {
  try {
    return os::SetFileAttributes(fileName, attributes);
  } catch (...) {
    return false;
  }
}

bool Fnc_CheckFileExists(const std::string& fileName) {
  try {
    std::string name;
    uint32_t attributes = 0;
    return !fileName.empty() && os::FindFirstFile(fileName, name, attributes);
  } catch (...) {
    return false;
  }
}

bool Fnc_CheckFolderExists(const std::string& path, bool& isFile) {
  try {
    std::string p = TrimSpaces(path);
    // One trailing separator is dropped, so "/tmp/" is looked up as "/tmp", while the root "/"
    // stays whole.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.empty()) return false;
    std::string name;
    uint32_t attributes = 0;
    if (!os::FindFirstFile(p, name, attributes)) return false;
    isFile = (attributes & os::kAttrDirectory) == 0;
    return true;
  } catch (...) {
    return false;
  }
}

bool Fnc_CopyFileKeepTimes(const std::string& source, const std::string& destination,
                           bool failIfExists) {
  try {
    if (source.empty() || destination.empty() || !Fnc_CheckFileExists(source)) return false;
    uint32_t attributes = 0;
    os::SystemTime times[3];
    if (!Fnc_GetFileAttr(source, attributes)) return false;
    // Times are taken before the copy, because reading the source may move its last access time.
    for (int16_t kind = 0; kind < 3; ++kind) {
      if (!Fnc_GetFileTimeLocal(source, kind, times[kind])) return false;
    }
    if (!os::CopyFile(source, destination, failIfExists)) return false;
    // A read-only mark on the destination could stop the times from being written, so it is
    // cleared here and restored by the last step.
    if ((attributes & os::kAttrReadOnly) != 0 && !Fnc_SetFileAttr(destination, 0)) return false;
    for (int16_t kind = 0; kind < 3; ++kind) {
      // Each call reads the destination's times again, so a time set in an earlier round is kept.
      if (!Fnc_SetFileTimeLocal(destination, kind, times[kind])) return false;
    }
    return Fnc_SetFileAttr(destination, attributes);
  } catch (...) {
    return false;
  }
}

bool Fnc_MakeFolderPath(const std::string& path, int32_t& resultCode) {
  // Creation is assumed from the start; only the other outcomes change the code.
  resultCode = kMakeFolderCreated;
  try {
    const std::string p = TrimSpaces(path);
    bool isFile = false;
    // Tested before the absolute-path check, so a relative path to an existing folder succeeds
    // with code 3.
    if (Fnc_CheckFolderExists(p, isFile)) {
      resultCode = isFile ? kMakeFolderFileInWay : kMakeFolderExisted;
      return !isFile;
    }
    if (p.empty() || p[0] != '/') {
      resultCode = kMakeFolderBadPath;
      return false;
    }
    // Each name after the root in turn; empty names (doubled or trailing
    // separators) name the folder already reached.
    std::string current;
    // Starts after the root separator. For "/a//b/" the rounds test "/a", "/a/", "/a//b" and
    // "/a//b/"; the folder test ignores the trailing separator, so the empty names find the folder
    // just reached and create nothing.
    std::size_t start = 1;
    for (;;) {
      const std::size_t slash = p.find('/', start);
      const std::string name = p.substr(start, slash == std::string::npos ? std::string::npos
                                                                          : slash - start);
      current += "/" + name;
      if (Fnc_CheckFolderExists(current, isFile)) {
        if (isFile) {
          resultCode = kMakeFolderFileInWay;
          return false;
        }
      } else if (!os::CreateFolder(current)) {
        // Folders made in earlier rounds stay in place when a later one fails.
        resultCode = kMakeFolderFailed;
        return false;
      }
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return true;
  } catch (...) {
    resultCode = kMakeFolderFailed;
    return false;
  }
}

bool Fnc_ReadIniString(const std::string& fileName, const std::string& section,
                       const std::string& key, std::string& value) {
  try {
    std::string text;
    if (!profile::GetString(fileName, section, key, text)) {
      value.clear();
      return false;
    }
    const std::size_t end = text.find_last_not_of(' ');
    // A value of nothing but spaces becomes empty yet still counts as found; leading spaces are
    // kept.
    text.resize(end == std::string::npos ? 0 : end + 1);
    value = std::move(text);
    return true;
  } catch (...) {
    value.clear();
    return false;
  }
}

bool Fnc_WriteIniString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value) {
  try {
    // Trimming serves only this test; the key is written with its spaces.
    if (TrimSpaces(key).empty()) return false;
    // A missing section is added together with the key.
    return profile::WriteString(fileName, section, key, value);
  } catch (...) {
    return false;
  }
}
