/*
 * Holds a record lock for the lifetime of an object and limits how long a busy record is tried, by
 * number of waits and by the clock.
 */
#include "common/data/record_lock.hpp"

#include <chrono>

#include "common/data/slot_table.hpp"
#include "common/fileio/file_numbers.hpp"
#include "platform/files/file_handle.hpp"

namespace dataio {

CounterWait::CounterWait() : start_(std::chrono::steady_clock::now()) {}

bool CounterWait::Next(const Retry& retry) {
  // The count is a running total, so only its growth is added: 11, then 11 again, adds 11 and then
  // 0.
  waits_ += retry.Count() - retried_;
  retried_ = retry.Count();
  return Next();
}

bool CounterWait::Next() {
  if (waits_ >= kLockWaits ||
      std::chrono::steady_clock::now() - start_ >= std::chrono::milliseconds(kCounterLockWaitMs)) {
    return false;
  }
  Wait(RetryWait);
  ++waits_;
  return true;
}

RecordLock::RecordLock(int slot, int32_t recordNo, LockWait wait) : slot_(slot), recordNo_(recordNo) {
  if (!dataslot::FileNoOf(slot, fileNo_) || fileNo_ == 0) {
    error_ = files::kErrBadFileNameOrNumber;
    return;
  }
  CounterWait bound;
  while (true) {
    held_ = Fnc_LockRecord(fileNo_, recordNo_, error_);
    // Only a sharing error is worth another try; any other ends the loop with error_ set.
    if (held_ || wait == LockWait::Immediate || error_ != files::kErrSharing || !bound.Next()) return;
  }
}

RecordLock::~RecordLock() { Release(); }

void RecordLock::Release() {
  if (!held_) return;
  held_ = false;
  int16_t err = 0;
  Fnc_UnlockRecord(fileNo_, recordNo_, err);
}

}  // namespace dataio
