// One running copy per program: a program is its executable in its folder,
// so the same program started from another folder runs on its own.
//
// The first copy holds a lock file for as long as it runs and listens on a
// local socket beside it; a later copy finds the lock held, sends "activate"
// to the first copy and is told to end. Lock and socket live in the user's
// runtime folder ($XDG_RUNTIME_DIR, else a private folder under /tmp).
#pragma once

#include <functional>
#include <string>

namespace os {

enum class InstanceClaim {
  First,           // this process is the running copy now
  AnotherRunning,  // another copy runs; it has been asked to come to the front
  Failed,          // the check could not be made
};

// Claims the program `executablePath`. The running copy answers requests on
// the thread that made this call, through its Qt event loop.
InstanceClaim ClaimSingleInstance(const std::string& executablePath);

// What the running copy does when a later copy asks it to come forward: the
// view restores its main window when minimised, raises and activates it.
// Requests that arrive while no handler is set are dropped.
void SetInstanceActivateHandler(std::function<void()> handler);

}  // namespace os
