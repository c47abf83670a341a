// Starting a program, waiting for a process to end, and ending a process this
// program started; no shell anywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace os {

// Starts `program` (a path; not looked up in PATH, no shell) with the given
// arguments, in `workingFolder` when one is given (else in this program's
// current folder). False when it cannot be started, also when the working
// folder cannot be entered.
bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  int32_t& processId, const std::string& workingFolder = {});

// Starts `program` as StartProcess does, in a session of its own and with
// `environment` (NAME, value pairs) added to this process's environment,
// replacing a variable of the same name. Nobody waits for it: it is reaped
// when it ends, and it goes on running when this process ends. False when it
// cannot be started.
bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int32_t& processId);

// The environment variable through which a starter (the menu launcher) asks
// a program of the suite for the style of its first window: 0 hidden; 1
// normal, 2 minimised, 3 maximised, each activated; 4 normal and 6 minimised,
// both without activation. The Qt view applies and removes it.
inline constexpr char kWindowStyleVariable[] = "MENU_WINDOW_STYLE";

inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Waits at most `limitMs` milliseconds (kInfinite: without limit) for the
// process to end. True when it has ended, or when there is no such process;
// false when the limit passed first (a limit of 0 only asks). A process
// started by StartProcess is reaped once it has ended.
bool WaitProcess(int32_t processId, uint32_t limitMs);

// Runs a tool of the system: `program` is looked up in PATH when it holds no
// "/" (no shell), with `arguments`, no input and its error output discarded,
// and waited for at most `limitMs` milliseconds (then killed). True when it
// ended with status 0, its standard output (at most 64 KiB) in `output`;
// false when it could not be started, failed or took too long.
bool RunTool(const std::string& program, const std::vector<std::string>& arguments, uint32_t limitMs,
             std::string& output);

// How a tool run by RunDetachedTool stood at the end of the wait.
enum class ToolEnd {
  Succeeded,  // ended with status 0
  Failed,     // could not be started, or ended with a failure
  Running,    // still running at the limit: left running, reaped when it ends
};

// Runs a tool of the system as RunTool finds it (PATH, no shell), in a
// session of its own, with no input and its standard output discarded (its
// error output is this program's), and waits at most `limitMs` milliseconds
// for its end, calling `waiting` (when given) about every 20 ms meanwhile.
// It is never killed: a tool may run what it started until that ends.
ToolEnd RunDetachedTool(const std::string& program, const std::vector<std::string>& arguments, uint32_t limitMs,
                        const std::function<void()>& waiting = {});

// Ends a process that StartProcess started and that has not been reaped yet:
// it is killed (it cannot refuse or hang on the way out) and reaped. False for
// any other process id, so nothing but this program's own children is ever
// ended.
bool EndProcess(int32_t processId);

}  // namespace os
