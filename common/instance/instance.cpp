#include "common/instance/instance.hpp"

#include "platform/os/process.hpp"
#include "platform/os/single_instance.hpp"

bool Fnc_ActivatePrevInstance(const std::string& executablePath) {
  try {
    return os::ClaimSingleInstance(executablePath) == os::InstanceClaim::AnotherRunning;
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
