// Starting a program and waiting for a process to end, without a shell.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os {

// Starts `program` (a path; not looked up in PATH, no shell) with the given
// arguments. False when it cannot be started.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  int32_t& processId);

inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Waits at most `limitMs` milliseconds (kInfinite: without limit) for the
// process to end. Returns at once when there is no such process. A process
// started by StartProcess is reaped once it has ended.
void WaitProcess(int32_t processId, uint32_t limitMs);

}  // namespace os
