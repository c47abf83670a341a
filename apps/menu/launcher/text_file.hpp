// The launcher's file routines: files by number, a text file of one line
// written and read, and the line rule of every text file it reads.
//
// Files are CP932 on disk; the routines hand UTF-8 text to their callers and
// end written lines with CR LF. Paths are given in either syntax and opened
// with "\" read as "/" (Fnc_LocalPath).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace menu {

// Modes and lock codes of Fnc_FileOpen.
inline constexpr int16_t kModeInput = 1;
inline constexpr int16_t kModeOutput = 2;
inline constexpr int16_t kModeAppend = 8;
inline constexpr int16_t kLockNone = 0;       // no sharing stated
inline constexpr int16_t kLockDenyRead = 1;   // others may not read
inline constexpr int16_t kLockDenyWrite = 2;  // others may not write
inline constexpr int16_t kLockDenyBoth = 3;   // others may neither read nor write
inline constexpr int16_t kLockShared = 4;

// Opens the trimmed path under a free file number: range 0 gives 1 to 255,
// -1 gives 256 to 511. Input opens an existing file for reading; output
// creates or replaces it; append creates it or writes at its end. False
// without opening for an empty path or another range, mode or lock code; false
// with the platform's error number in `IntPara_ErrNo` when the open fails.
// `IntPara_RecLen` is accepted and not needed.
bool Fnc_FileOpen(const std::string& StrPara_Title, const std::string& StrPara_Path, int16_t& IntPara_FileNo,
                  int16_t IntPara_NoRange, int16_t IntPara_Mode, int16_t IntPara_Lock, int16_t IntPara_RecLen,
                  int16_t& IntPara_ErrNo);
// Closes a file opened by Fnc_FileOpen and sets the number to 0. False for
// number 0, or with the error number when closing fails.
bool Fnc_FileClose(int16_t& IntPara_FileNo, int16_t& IntPara_ErrNo);
// The whole content of a file opened for input, as its bytes.
bool Fnc_FileReadAll(int16_t IntPara_FileNo, std::string& StrPara_Bytes, int16_t& IntPara_ErrNo);
// Writes bytes at the end of what this number has written (output, append).
bool Fnc_FileWrite(int16_t IntPara_FileNo, std::string_view StrPara_Bytes, int16_t& IntPara_ErrNo);

// Creates or replaces the file (write access, others may not write) and
// writes the text in CP932 followed by CR LF. False when the file cannot be
// written or the text has no CP932 form; a failed write leaves no file.
bool Fnc_WriteTextFile(const std::string& StrPara_Path, const std::string& StrPara_Text);
// The first line of a file (shared reading), up to CR or LF. False with an
// empty line when the file cannot be read.
bool Fnc_ReadFirstLine(const std::string& StrPara_Path, std::string& StrPara_Line);

// The bytes of a whole file (shared reading).
bool Fnc_ReadFileBytes(const std::string& path, std::string& bytes);
// Reads a whole file (shared reading) and decodes it from CP932; false when
// it cannot be read or holds bytes that are not CP932.
bool Fnc_ReadTextFile(const std::string& StrPara_Path, std::string& StrPara_Text);

// The lines of a text: a line ends at CR LF, CR or LF; a last line without
// an ending counts, an ending at the very end adds no empty line.
std::vector<std::string> Fnc_SplitLines(std::string_view text);

}  // namespace menu
