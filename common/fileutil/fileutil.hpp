// File, folder and profile-file routines over the platform services: local
// file times, attributes, copies that keep times and attributes, folder tests
// and creation of a whole folder path, profile reads and writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/file_services.hpp"

// File time kinds.
inline constexpr int16_t kFileTimeCreation = 0;
inline constexpr int16_t kFileTimeLastAccess = 1;
inline constexpr int16_t kFileTimeLastWrite = 2;

// Folder-maker result codes.
inline constexpr int32_t kMakeFolderCreated = 0;
inline constexpr int32_t kMakeFolderBadPath = 1;      // not an absolute path
inline constexpr int32_t kMakeFolderFileInWay = 2;
inline constexpr int32_t kMakeFolderExisted = 3;
inline constexpr int32_t kMakeFolderFailed = 4;

// The time of `kind` in local time. False when the file cannot be opened, is
// open for writing through another handle, or the kind is not 0 to 2.
bool Fnc_GetFileTimeLocal(const std::string& fileName, int16_t kind, os::SystemTime& time);
// Sets the time of `kind` from a local time, keeping the other two; a kind
// outside 0 to 2 writes the three unchanged. The creation time cannot be set
// on Linux: asked for, it is left as it is and the call succeeds. False when
// the file cannot be opened, another handle has it open, or the record is no
// valid time.
bool Fnc_SetFileTimeLocal(const std::string& fileName, int16_t kind, const os::SystemTime& time);

// True; the attribute bits (os::kAttrReadOnly, os::kAttrDirectory, ...), all
// bits set when nothing of that name exists.
bool Fnc_GetFileAttr(const std::string& fileName, uint32_t& attributes);
bool Fnc_SetFileAttr(const std::string& fileName, uint32_t attributes);

// True when at least one file or folder matches (wildcards * and ? allowed in
// the last part of the name).
bool Fnc_CheckFileExists(const std::string& fileName);
// True when something of that name exists; isFile then tells a file from a
// folder. Left unchanged when nothing exists. A trailing "/" is ignored.
bool Fnc_CheckFolderExists(const std::string& path, bool& isFile);

// Copies a file with its last access and last write times and attributes (a
// read-only source gives a read-only copy). Refused while another handle has
// the source open for writing. A copy made before a later step failed is left
// in place.
bool Fnc_CopyFileKeepTimes(const std::string& source, const std::string& destination,
                           bool failIfExists);

// Creates every missing folder of an absolute path. True with code 0 (made)
// or 3 (existed); false with 1 (not an absolute path), 2 (a file is in the
// way) or 4 (a folder could not be made).
bool Fnc_MakeFolderPath(const std::string& path, int32_t& resultCode);

// The index range of a list; false with 0 and 0 when it is empty.
template <class T>
bool Fnc_GetArrayBounds(const std::vector<T>& list, int32_t& lower, int32_t& upper) {
  lower = 0;
  upper = 0;
  if (list.empty()) return false;
  upper = static_cast<int32_t>(list.size() - 1);
  return true;
}

// The value of a profile key without trailing spaces. False with an empty
// value when the file, section or key is absent or cannot be read.
bool Fnc_ReadIniString(const std::string& fileName, const std::string& section,
                       const std::string& key, std::string& value);
// Writes a profile key (key and value as given), creating the section when it
// is missing. False, writing nothing, for a blank key.
bool Fnc_WriteIniString(const std::string& fileName, const std::string& section,
                        const std::string& key, const std::string& value);
