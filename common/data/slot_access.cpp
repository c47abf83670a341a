/*
 * Turns a slot number into reads, writes and counts on the data file open in that slot. ReadSlot,
 * WriteSlot and WriteSlotField wrap one attempt in a lambda and hand it to the caller's Retry,
 * which repeats it on error 70 and pauses through Wait. Fnc_PadRandomFile works outside that
 * protocol: it takes the present size from RecordCount and puts zero records directly.
 */
#include "common/data/slot_access.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "platform/files/file_handle.hpp"

int32_t RetryWait = 0;

namespace dataio {
namespace {

// The static is built on first use, so a hook can be set whatever the initialisation order of
// other globals.
WaitFunction& WaitHook() {
  static WaitFunction hook;
  return hook;
}

bool FileNo(int slot, int16_t& fileNo, int16_t& err) {
  if (!dataslot::FileNoOf(slot, fileNo) || fileNo == 0) {
    // Any error but 70 makes Retry::Do stop at once, so a closed slot costs no waits.
    err = files::kErrBadFileNameOrNumber;
    return false;
  }
  return true;
}

}  // namespace

void SetWaitFunction(WaitFunction wait) { WaitHook() = std::move(wait); }

void Wait(int32_t milliseconds) {
  if (WaitHook()) {
    WaitHook()(milliseconds);
  } else if (milliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

bool ReadSlot(int slot, int32_t recordNo, void* buffer, std::size_t len, Retry& retry) {
  return retry.Do([&](int16_t& err) {
    int16_t fileNo;
    return FileNo(slot, fileNo, err) && fileio::GetRecord(fileNo, recordNo, buffer, len, err);
  });
}

bool WriteSlot(int slot, int32_t recordNo, const void* data, std::size_t len, Retry& retry) {
  return retry.Do([&](int16_t& err) {
    int16_t fileNo;
    return FileNo(slot, fileNo, err) && fileio::PutRecord(fileNo, recordNo, data, len, err);
  });
}

bool WriteSlotField(int slot, int32_t recordNo, std::size_t offset, const void* data, std::size_t len, Retry& retry) {
  return retry.Do([&](int16_t& err) {
    int16_t fileNo;
    if (!FileNo(slot, fileNo, err)) return false;
    const int recordLength = fileio::RecordLength(fileNo);
    if (recordNo < 1 || recordLength <= 0 || offset + len > static_cast<std::size_t>(recordLength)) {
      err = 63;  // bad record number or length
      return false;
    }
    // Widened before multiplying, so a large file does not overflow 32 bits. Record 3 of 256 bytes
    // at offset 16 starts at 2 * 256 + 16 = 528.
    const uint64_t at = static_cast<uint64_t>(recordNo - 1) * static_cast<uint64_t>(recordLength) + offset;
    return fileio::WriteBytesAt(fileNo, at, data, len, true, err);
  });
}

bool RecordCount(int slot, int32_t& count) {
  const int len = dataslot::RecordLength(slot);
  int16_t fileNo, err;
  uint64_t bytes = 0;
  if (len <= 0 || !FileNo(slot, fileNo, err) || !fileio::FileLength(fileNo, bytes, err)) return false;
  // A remainder of at least a tenth of the slot is a record written in its used part.
  count = static_cast<int32_t>(bytes / static_cast<uint64_t>(len));
  // For 768-byte slots a tail of 708 bytes gives 7080 >= 768 and counts; a tail of 76 gives 760
  // and does not.
  if ((bytes % static_cast<uint64_t>(len)) * 10 >= static_cast<uint64_t>(len)) ++count;
  return true;
}

}  // namespace dataio

bool Fnc_PadRandomFile(int16_t slot, int32_t recordNo) {
  // Must come before the used-length test: a slot that holds no file also has used length 0 and
  // would be reported as success.
  if (dataslot::FirstSetSlot(slot) < 0) return false;
  // The management-ledger files hold records of several shapes: never padded.
  const std::size_t used = dataslot::UsedLength(slot);
  if (used == 0) return true;
  int32_t present = 0;
  if (!dataio::RecordCount(slot, present)) return false;
  if (recordNo <= present + 1) return true;
  int16_t fileNo, err;
  if (!dataslot::FileNoOf(slot, fileNo) || fileNo == 0) return false;
  const std::vector<char> blank(used, 0);
  // With 1 record present and recordNo 5 this writes records 2 to 4. The first failed put ends the
  // loop, and blanks already written stay in the file.
  for (int32_t r = present + 1; r < recordNo; ++r) {
    if (!fileio::PutRecord(fileNo, r, blank.data(), blank.size(), err)) return false;
  }
  return true;
}
