// The lock of one record, held by an object: taken when the object is made,
// released when it goes out of scope, so that every way out of a routine,
// early returns included, gives the record free again.
//
//   dataio::RecordLock lock(dataslot::kKanri, KanriRecOption);
//   if (!lock.Held()) return false;          // another program holds it
//   dataio::Retry retry;
//   Typ_Kanri rec;
//   if (!lock.Read(rec, retry)) return false;  // the record as it is now
//   rec.KanriByte[...] = ...;                  // change only its own bytes
//   return lock.Write(rec, retry);
#pragma once

#include <chrono>
#include <cstdint>

#include "common/data/retry.hpp"
#include "common/data/slot_access.hpp"

namespace dataio {

// How long a lock is tried.
enum class LockWait {
  // Seven immediate attempts, no wait (Fnc_LockRecord).
  Immediate,
  // The seven attempts repeated after each wait of RetryWait, for at most
  // kCounterLockWaitMs (retry.hpp) in all: kLockWaits waits, and no longer
  // by the clock when the waits themselves run long. For the counter record
  // of a writer, which another writer holds for the half millisecond of its
  // own save, so that saves from several workstations at once wait for each
  // other instead of failing. A lock held longer still fails.
  Bounded,
};
inline constexpr int16_t kLockWaits = static_cast<int16_t>(kCounterLockWaitMs / 10);

// The bound of LockWait::Bounded, for every wait on a counter record that
// another writer holds: the lock of a save, and the reads of a reader that
// must have the record. Counted from the object's making: at most
// kLockWaits waits, and no longer than kCounterLockWaitMs by the clock.
//
//   dataio::CounterWait bound;
//   dataio::Retry retry;                     // one budget for every read
//   while (!ReadRecord(slot, recNo, rec, retry)) {
//     if (retry.LastError() != files::kErrSharing || !bound.Next(retry)) return false;
//   }
class CounterWait {
 public:
  CounterWait();
  // Waits RetryWait and gives true while the bound allows one more try;
  // false, without a wait, once it is spent.
  bool Next();
  // The same for tries that draw on `retry`, one retry budget for them all:
  // the waits it made since the last call count against the bound, and once
  // it is spent each try is a single attempt between the bound's waits.
  bool Next(const Retry& retry);

 private:
  std::chrono::steady_clock::time_point start_;
  int32_t waits_ = 0;
  int16_t retried_ = 0;  // the retry waits counted already
};

class RecordLock {
 public:
  // Locks record `recordNo` of the file open in `slot`. A slot that is not
  // open is not locked.
  RecordLock(int slot, int32_t recordNo, LockWait wait = LockWait::Immediate);
  ~RecordLock();
  RecordLock(const RecordLock&) = delete;
  RecordLock& operator=(const RecordLock&) = delete;

  bool Held() const { return held_; }
  // The error number of a lock that was not taken (70 held elsewhere, 52 the
  // slot is not open).
  int16_t Error() const { return error_; }
  int Slot() const { return slot_; }
  int32_t RecordNo() const { return recordNo_; }

  // Reads the locked record afresh through the locking slot: the value every
  // change under the lock must start from. The record is blank when the read
  // fails, and a caller must then write nothing back. False when not held.
  template <typename T>
  bool Read(T& record, Retry& retry) const {
    record = T{};
    return held_ && ReadRecord(slot_, recordNo_, record, retry);
  }
  // Writes the locked record through the locking slot. False when not held.
  template <typename T>
  bool Write(const T& record, Retry& retry) const {
    return held_ && WriteRecord(slot_, recordNo_, record, retry);
  }

  // Releases the lock now (before a message, for example); the object then
  // holds nothing.
  void Release();

 private:
  int slot_;
  int32_t recordNo_;
  int16_t fileNo_ = 0;
  int16_t error_ = 0;
  bool held_ = false;
};

}  // namespace dataio
