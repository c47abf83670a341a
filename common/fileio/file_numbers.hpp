// File numbers: the suite's names for open files. Every file is opened in one
// of three access kinds and named by a 16-bit number from one of two ranges
// (1-255, or 256-511 for the data files). Failures hand back the platform's
// error number; refusals by the routines' own checks give error number 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace files {
class Handle;
}

namespace fileio {

inline constexpr int16_t kAccessRead = 1;
inline constexpr int16_t kAccessWrite = 2;
inline constexpr int16_t kAccessReadWrite = 3;

inline constexpr int16_t kModeInput = 1;
inline constexpr int16_t kModeOutput = 2;
inline constexpr int16_t kModeAppend = 8;

inline constexpr int16_t kLockDefault = 0;
inline constexpr int16_t kLockRead = 1;
inline constexpr int16_t kLockWrite = 2;
inline constexpr int16_t kLockReadWrite = 3;
inline constexpr int16_t kLockShared = 4;

inline constexpr int16_t kRangeLow = 0;    // numbers 1-255
inline constexpr int16_t kRangeHigh = -1;  // numbers 256-511

inline constexpr int16_t kDefaultRecordLength = 128;
inline constexpr int kLockAttempts = 7;

}  // namespace fileio

bool Fnc_OpenSequentialFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                            int16_t modeWord, int16_t lockWord, int16_t recordLength,
                            int16_t& errNo);
bool Fnc_OpenBinaryFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                        int16_t accessWord, int16_t lockWord, int16_t& errNo);
bool Fnc_OpenRandomFile(const std::string& path, int16_t& fileNo, int16_t rangeWord,
                        int16_t accessWord, int16_t lockWord, int16_t recordLength,
                        int16_t& errNo);
bool Fnc_CloseFileNo(int16_t& fileNo, int16_t& errNo);
// Record number 1 or more locks that record; 0 or less the whole file. Tried
// up to seven times at once, without waiting.
bool Fnc_LockRecord(int16_t fileNo, int32_t recordNo, int16_t& errNo);
bool Fnc_UnlockRecord(int16_t fileNo, int32_t recordNo, int16_t& errNo);
bool Fnc_CheckFileOpen(int16_t fileNo);

namespace fileio {

// Record and byte access through a file number. Random access: record r is
// at (r - 1) x record length; `len` is the record type's used length and may
// not exceed the record length. Binary access: `position` counts from 1.
// Reads past the end give zero bytes; a range locked through another handle
// fails with 70.
bool GetRecord(int16_t fileNo, int32_t recordNo, void* buffer, std::size_t len, int16_t& errNo);
bool PutRecord(int16_t fileNo, int32_t recordNo, const void* data, std::size_t len, int16_t& errNo);
bool GetBytes(int16_t fileNo, int64_t position, void* buffer, std::size_t len, int16_t& errNo);
bool PutBytes(int16_t fileNo, int64_t position, const void* data, std::size_t len, int16_t& errNo);
// Length of the file in bytes.
bool FileLength(int16_t fileNo, uint64_t& length, int16_t& errNo);

// Byte access to any open file by offset (from 0), for routines that move
// many records at once. `check` false skips the lock check of the range,
// for a routine that has checked a range covering it with CheckBytes.
bool ReadBytesAt(int16_t fileNo, uint64_t offset, void* buffer, std::size_t len, bool check, int16_t& errNo);
bool WriteBytesAt(int16_t fileNo, uint64_t offset, const void* data, std::size_t len, bool check, int16_t& errNo);
// Fails with 70 while another handle holds a lock over the range (len 0: the
// whole file) that a read, or with `forWrite` a write, would meet.
bool CheckBytes(int16_t fileNo, uint64_t offset, uint64_t len, bool forWrite, int16_t& errNo);
// The handle behind a file number, or nullptr.
const files::Handle* HandleOf(int16_t fileNo);
// The record length a random file was opened with (0 when not a random file).
int RecordLength(int16_t fileNo);

// Sequential files: lines of raw bytes (CP932), ended by CR LF on output and
// by CR LF or LF on input.
bool LineInput(int16_t fileNo, std::string& line, int16_t& errNo);
bool AtEndOfFile(int16_t fileNo);
bool PrintLine(int16_t fileNo, const std::string& line, int16_t& errNo);

}  // namespace fileio
