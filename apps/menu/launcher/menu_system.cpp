/*
 * Carries out the launcher's requests by passing them to the operating system layer, to a callback
 * for window restoring, or to standard error.
 */
#include "apps/menu/launcher/menu_system.hpp"

#include <cstdio>

#include "apps/menu/launcher/utility.hpp"
#include "platform/os/process.hpp"

namespace menu {

os::InstanceClaim OsMenuSystem::ClaimLauncher() { return os::ClaimSingleInstanceKey(kLauncherKey); }

std::string OsMenuSystem::UserName() const {
  std::string name;
  Fnc_GetUserName(name);
  return name;
}

bool OsMenuSystem::IsProgramRunning(const std::string& path) { return os::IsInstanceRunning(path); }

bool OsMenuSystem::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                                const Environment& environment) {
  int32_t pid = 0;
  // The process id is dropped; callers learn only whether the start worked.
  return os::StartDetachedProcess(program, arguments, environment, pid);
}

void OsMenuSystem::RestoreWindow(forms::Form& form) {
  // Calling an empty std::function would throw, so without a callback this does nothing.
  if (restore_) restore_(form);
}

void OsMenuSystem::WriteError(const std::string& line) {
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace menu
