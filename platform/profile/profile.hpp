// Profile (INI) files with the semantics of the Windows profile calls
// (GetPrivateProfileString, WritePrivateProfileString and the section forms).
//
// The API speaks UTF-8; the files are CP932 with CRLF line ends. Section and
// key names compare without regard to ASCII letter case; the first matching
// section and, inside it, the first matching key win. Key names and values are
// read with surrounding blanks (space, tab) removed, and a value enclosed in a
// pair of matching quotes (" or ') loses them, as the Windows calls do. Lines
// starting with ';' are comments.
//
// Writes change only the lines they touch (the other lines keep their bytes),
// and reach the disk through a temporary file in the same folder that is then
// renamed over the profile, so a reader never sees a half-written file. Writers
// of profiles in one folder are serialised with a lock on the folder.
#pragma once

#include <string>
#include <vector>

namespace profile {

// The value of `key` in `section`. False with an empty value when the file,
// the section or the key is missing, or when the file cannot be read or the
// value is not valid CP932. A key present with an empty value gives true.
bool GetString(const std::string& path, const std::string& section, const std::string& key,
               std::string& value);

// The entries of `section` as "key=value" lines (key and value trimmed; a line
// without "=" as it stands, trimmed), in file order, without comments and blank
// lines. False with no entries when the file or the section is missing.
bool GetSection(const std::string& path, const std::string& section,
                std::vector<std::string>& entries);

// Sets `key` of `section` to `value`, written as given. An existing key line
// is replaced in place (the key keeps its spelling in the file); a new key is
// added after the last entry of the section; a missing section is added at
// the end of the file, and a missing file is created. False, with the file
// unchanged, when the key is blank or contains "=", when any text contains a
// line break or has no CP932 form, or when the file cannot be written.
bool WriteString(const std::string& path, const std::string& section, const std::string& key,
                 const std::string& value);

// Replaces every line of `section` (keys and comments) with `entries`, each a
// "key=value" line; an empty list leaves the section empty. A missing section
// is added at the end of the file. False, with the file unchanged, when an
// entry contains a line break or has no CP932 form, or on a write failure.
bool WriteSection(const std::string& path, const std::string& section,
                  const std::vector<std::string>& entries);

}  // namespace profile
