// One running copy per program: a program is its executable in its folder,
// so the same program started from another folder runs on its own. A caller
// may instead name its own key (the launcher runs once per user, wherever it
// was started from).
//
// The first copy holds a lock file for as long as it runs and listens on a
// local socket beside it; a later copy finds the lock held, sends "activate"
// to the first copy, which answers "ok" and comes to the front, and ends.
// Lock and socket live in the user's runtime folder ($XDG_RUNTIME_DIR, else a
// private folder under /tmp).
#pragma once

#include <functional>
#include <string>

namespace os {

enum class InstanceClaim {
  First,           // this process is the running copy now
  AnotherRunning,  // another copy runs; it has been asked to come to the front
  NotAnswering,    // another copy holds the lock but did not answer the request
  Failed,          // the check could not be made
};

// Claims the program `executablePath`. The running copy answers requests on
// the thread that made this call, through its Qt event loop.
InstanceClaim ClaimSingleInstance(const std::string& executablePath);
// The same for a key of the caller's choosing (any text; not a path).
InstanceClaim ClaimSingleInstanceKey(const std::string& key);

// Whether a copy of the program `executablePath` runs now (it holds its
// claim), this process included. Claims nothing; false when it cannot tell.
bool IsInstanceRunning(const std::string& executablePath);

// What the running copy does when a later copy asks it to come forward: the
// view restores its main window when minimised, raises and activates it.
// Requests that arrive while no handler is set are answered and dropped.
void SetInstanceActivateHandler(std::function<void()> handler);

}  // namespace os
