#include "common/instance/instance.hpp"

#include "platform/os/process.hpp"
#include "platform/os/single_instance.hpp"

bool Fnc_ActivatePrevInstance(const std::string& executablePath) {
  try {
    // A copy that holds the claim but does not answer still runs: this one ends.
    const os::InstanceClaim claim = os::ClaimSingleInstance(executablePath);
    return claim == os::InstanceClaim::AnotherRunning || claim == os::InstanceClaim::NotAnswering;
  } catch (...) {
    return false;
  }
}

bool Fnc_WaitProcess(int32_t processId, uint32_t limitMs) {
  try {
    return os::WaitProcess(processId, limitMs);
  } catch (...) {
    return false;
  }
}
