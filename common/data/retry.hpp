// The retry protocol of every record access: an access that meets a record
// or file locked by another user (error 70) is repeated after `RetryWait`
// milliseconds, at most 11 times over the whole call of a routine; any other
// error ends the call at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Milliseconds between retries; 0 until the data paths are built, then 10.
extern int32_t RetryWait;

namespace dataio {

inline constexpr int16_t kMaxRetries = 11;

// The longest a save waits for its ledger's counter record while another
// writer holds it (LockWait::Bounded), in milliseconds: the one bound of the
// slip, customer and product saves and of the import's writes. Another save
// holds the record for the moment of its own writes, so several workstations
// saving at once wait for each other; a record held longer than this fails
// the save. A reader that must read the counter waits no longer either.
inline constexpr int32_t kCounterLockWaitMs = 2000;

// The wait between retries. Tests replace it to count waits instead of sleeping.
using WaitFunction = std::function<void(int32_t milliseconds)>;
void SetWaitFunction(WaitFunction wait);  // an empty function restores the real sleep
void Wait(int32_t milliseconds);

// One budget per call of a routine, shared by all its accesses.
class Retry {
 public:
  // Runs `access(int16_t& err) -> bool` until it succeeds, fails with another
  // error, or the budget is spent.
  template <typename Access>
  bool Do(Access&& access) {
    while (true) {
      error_ = 0;
      if (access(error_)) return true;
      if (error_ != 70 || count_ >= kMaxRetries) return false;
      Wait(RetryWait);
      ++count_;
    }
  }
  int16_t Count() const { return count_; }
  int16_t LastError() const { return error_; }

 private:
  int16_t count_ = 0;
  int16_t error_ = 0;
};

}  // namespace dataio
