// Starting a program, waiting for a process to end, and ending a process this
// program started; no shell anywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Starts `program` (a path; not looked up in PATH, no shell) with the given
// arguments, in `workingFolder` when one is given (else in this program's
// current folder). False when it cannot be started, also when the working
// folder cannot be entered.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  int32_t& processId, const std::string& workingFolder = {});

inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Waits at most `limitMs` milliseconds (kInfinite: without limit) for the
// process to end. True when it has ended, or when there is no such process;
// false when the limit passed first (a limit of 0 only asks). A process
// started by StartProcess is reaped once it has ended.
bool WaitProcess(int32_t processId, uint32_t limitMs);

// Ends a process that StartProcess started and that has not been reaped yet:
// it is killed (it cannot refuse or hang on the way out) and reaped. False for
// any other process id, so nothing but this program's own children is ever
// ended.
bool EndProcess(int32_t processId);

}  // namespace os
