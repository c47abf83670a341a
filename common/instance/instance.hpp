// Single running copy of each business program, and waiting for a process.
#pragma once

#include <cstdint>
#include <string>

// The first step of a main form's load handler: true when a copy of this
// program (the same executable in the same folder) is already running; that
// copy has been asked to bring its main window to the front, restored when
// minimised, and the caller ends at once without a message. False when there
// is none (this process is now the running copy) or the check failed.
//
// The running copy's window is brought forward by the handler the view sets
// with os::SetInstanceActivateHandler (platform/os/single_instance.hpp).
bool Fnc_ActivatePrevInstance(const std::string& executablePath);

// Waits at most `limitMs` milliseconds (os::kInfinite: without limit) for the
// process to end; returns at once when it has ended already. True when it has
// ended (or there is no such process), false when the limit passed first.
bool Fnc_WaitProcess(int32_t processId, uint32_t limitMs);
