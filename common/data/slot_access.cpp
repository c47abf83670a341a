#include "common/data/slot_access.hpp"

#include <chrono>
#include <thread>
#include <vector>

#include "common/fileio/file_numbers.hpp"
#include "common/fileio/slots.hpp"
#include "platform/files/file_handle.hpp"

int32_t RetryWait = 0;

namespace dataio {
namespace {

WaitFunction& WaitHook() {
  static WaitFunction hook;
  return hook;
}

bool FileNo(int slot, int16_t& fileNo, int16_t& err) {
  if (!dataslot::FileNoOf(slot, fileNo) || fileNo == 0) {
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

std::size_t UsedLength(int slot) {
  const int first = slot == dataslot::kSCheck2 ? dataslot::kSCheck : (slot >= dataslot::kSecond ? slot - dataslot::kSecond : slot);
  if (first == dataslot::kGoods) return 152;
  if (first >= dataslot::kGoodsS1 && first < dataslot::kGoodsS1M) return 256;
  if (first >= dataslot::kGoodsS1M && first < dataslot::kGoodsS1S) return 4;
  if (first >= dataslot::kGoodsS1S && first < dataslot::kTokui) return 128;
  if (first == dataslot::kTokui) return 88;
  if (first == dataslot::kTokui2) return 342;
  if (first >= dataslot::kTokuiS1 && first < dataslot::kTokuiS1M) return 256;
  if (first >= dataslot::kTokuiS1M && first < dataslot::kTokuiS1S) return 4;
  if (first >= dataslot::kTokuiS1S && first < dataslot::kDHead) return 128;
  if (first == dataslot::kDHead) return 708;
  if (first == dataslot::kDMeisai) return 170;
  if (first >= dataslot::kDHeadS1 && first < dataslot::kDHeadS1M) return 256;
  if (first >= dataslot::kDHeadS1M && first < dataslot::kDHeadS1S) return 4;
  if (first >= dataslot::kDHeadS1S && first < dataslot::kSPrint) return 128;
  if (first == dataslot::kSPrint) return 132;
  if (first == dataslot::kSPrint2) return 256;
  if (first == dataslot::kSCheck) return 4;
  if (first == dataslot::kSPrint3) return 240;
  return 0;
}

bool RecordCount(int slot, int32_t& count) {
  const int len = dataslot::RecordLength(slot);
  int16_t fileNo, err;
  uint64_t bytes = 0;
  if (len <= 0 || !FileNo(slot, fileNo, err) || !fileio::FileLength(fileNo, bytes, err)) return false;
  // A remainder of at least a tenth of the slot is a record written in its used part.
  count = static_cast<int32_t>(bytes / static_cast<uint64_t>(len));
  if ((bytes % static_cast<uint64_t>(len)) * 10 >= static_cast<uint64_t>(len)) ++count;
  return true;
}

}  // namespace dataio

bool Fnc_PadRandomFile(int16_t slot, int32_t recordNo) {
  if (slot == dataslot::kKanri || slot == dataslot::kKanri2 || slot == dataslot::kSecond + dataslot::kKanri) return true;
  const std::size_t used = dataio::UsedLength(slot);
  int32_t present = 0;
  if (used == 0 || !dataio::RecordCount(slot, present)) return false;
  if (recordNo <= present + 1) return true;
  int16_t fileNo, err;
  if (!dataslot::FileNoOf(slot, fileNo) || fileNo == 0) return false;
  const std::vector<char> blank(used, 0);
  for (int32_t r = present + 1; r < recordNo; ++r) {
    if (!fileio::PutRecord(fileNo, r, blank.data(), blank.size(), err)) return false;
  }
  return true;
}
