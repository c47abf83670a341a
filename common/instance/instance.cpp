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

void Fnc_WaitProcess(int32_t processId, uint32_t limitMs) {
  try {
    os::WaitProcess(processId, limitMs);
  } catch (...) {
  }
}
