/*
 * Spawns programs through posix_spawn, waits for them against steady-clock deadlines and collects
 * their exit state so that no zombies stay. Children of StartProcess are recorded in a shared,
 * mutex-guarded set, which WaitProcess and EndProcess consult before they reap or kill. Detached
 * children never enter that set: a background thread waits for each instead. The two tool runners
 * wait for their own child by polling, and differ at the limit, where one kills the child and the
 * other hands it to such a thread.
 */
#include "platform/os/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <set>
#include <thread>

extern char** environ;

namespace os {
namespace {

// Guards `started`. It is held just for the set operation and not across waitpid, so a long wait
// in one thread does not block the others.
std::mutex startedMutex;
std::set<pid_t> started;  // children of StartProcess not yet reaped

bool IsOurChild(pid_t pid) {
  std::lock_guard<std::mutex> lock(startedMutex);
  return started.count(pid) != 0;
}

// Reaps a child of StartProcess that has ended; true when it has.
bool ReapIfEnded(pid_t pid) {
  if (!IsOurChild(pid)) return false;
  const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
  // ECHILD means there is nothing left to reap under this id. The entry is dropped then too,
  // because the system may give the id to an unrelated process later.
  if (r == pid || (r < 0 && errno == ECHILD)) {
    std::lock_guard<std::mutex> lock(startedMutex);
    started.erase(pid);
    return true;
  }
  return false;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left before `deadline`, as a poll timeout (-1: no limit).
int TimeoutLeft(bool limited, Clock::time_point deadline) {
  if (!limited) return -1;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // A negative timeout would make poll wait without limit, so a deadline already passed must
  // become 0. Fractions are cut off: 0.4 ms left also gives 0.
  if (left <= 0) return 0;
  // A limit of 3000000000 ms does not fit poll's int timeout and is cut to 2147483647.
  return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// The argument vector of a spawn: the program, its arguments, a null.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& arguments) {
  // The pointers lead into the caller's strings without copying them, so those strings must stay
  // alive and unchanged until the spawn call has returned.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A waiter reaps the child when it ends, so no zombie stays behind.
void ReapWhenEnded(pid_t pid) {
  // The id is captured by value because the detached thread outlives this call. Without the retry
  // on EINTR, a signal could end the thread before the child was reaped.
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                  int32_t& processId, const std::string& workingFolder) {
  std::vector<char*> argv = Argv(program, arguments);
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return false;
  // The && chain skips the spawn when the folder action could not be added, while the destroy call
  // below still runs on every path.
  bool ok = workingFolder.empty() ||
            ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str()) == 0;
  pid_t pid = 0;
  ok = ok && ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  if (!ok) return false;
  {
    std::lock_guard<std::mutex> lock(startedMutex);
    // The id is recorded before the caller receives it, so a WaitProcess or EndProcess call made
    // with it finds the child in the set.
    started.insert(pid);
  }
  processId = static_cast<int32_t>(pid);
  return true;
}

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment,
                          int32_t& processId) {
  std::vector<std::string> env;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // An inherited entry is left out when its name, the part before the first '=', is also in
    // `environment`. With PATH given there, the inherited "PATH=/bin" is skipped and the new pair
    // is appended below.
    for (const auto& added : environment) replaced = replaced || added.first == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& added : environment) {
    // Such a name would be read back differently: "A=B" with the value "1" would become "A=B=1",
    // which is the variable A with the value "B=1".
    if (added.first.empty() || added.first.find('=') != std::string::npos) return false;
    env.push_back(added.first + "=" + added.second);
  }
  std::vector<char*> envp;
  // Pointers are taken only once `env` is complete, since a later push_back could move the strings
  // and leave them dangling.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<char*> argv = Argv(program, arguments);

  posix_spawnattr_t attr;
  if (::posix_spawnattr_init(&attr) != 0) return false;
  // Its own session: it keeps running when this process's terminal or
  // process group goes.
  ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int r = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), envp.data());
  ::posix_spawnattr_destroy(&attr);
  if (r != 0) return false;
  // The id stays out of `started`, so EndProcess refuses it and ReapIfEnded leaves the reaping to
  // the waiter thread.
  ReapWhenEnded(pid);
  processId = static_cast<int32_t>(pid);
  return true;
}

bool WaitProcess(int32_t processId, uint32_t limitMs) {
  // Zero and negative ids address process groups in kill and waitpid, so they must not get that
  // far.
  if (processId <= 0) return true;
  const pid_t pid = static_cast<pid_t>(processId);
  const bool limited = limitMs != kInfinite;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);

  // A process descriptor becomes readable when the process ends. Unlike waitpid, this also works
  // for processes that are not our children.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    struct pollfd p {pidfd, POLLIN, 0};
    int r = 0;
    for (;;) {
      r = ::poll(&p, 1, TimeoutLeft(limited, deadline));
      if (r < 0 && errno == EINTR) continue;
      break;
    }
    ::close(pidfd);
    // Both a timeout (0) and a poll error (negative) count as not ended.
    const bool ended = r > 0;
    if (ended) ReapIfEnded(pid);
    return ended;
  }
  if (errno != ENOSYS) {  // no such process: it has ended already
    ReapIfEnded(pid);
    return true;
  }
  // Kernels without process descriptors: look every 20 ms.
  for (;;) {
    // The reaping attempt comes first because kill with signal 0 still succeeds on a zombie, so an
    // ended child of ours would otherwise look alive.
    if (ReapIfEnded(pid) || (::kill(pid, 0) != 0 && errno == ESRCH)) return true;
    // Checked after the look above, so a limit of 0 still looks once.
    if (limited && Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool RunTool(const std::string& program, const std::vector<std::string>& arguments, uint32_t limitMs,
             std::string& output) {
  constexpr std::size_t kMaxOutput = 64 * 1024;
  output.clear();
  int fds[2];
  // Close-on-exec keeps both pipe ends out of programs spawned meanwhile. The dup2 action below
  // gives the tool its copy as descriptor 1, without that flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  std::vector<char*> argv = Argv(program, arguments);
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  bool ok = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            ::posix_spawn_file_actions_adddup2(&actions, fds[1], 1) == 0 &&
            ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0) == 0;
  pid_t pid = 0;
  ok = ok && ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (!ok) {
    ::close(fds[0]);
    return false;
  }
  // One deadline covers reading and the wait for the exit: with a limit of 1000 ms and output that
  // ends after 800, the tool has about 200 ms left to exit.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  bool late = false;
  char buffer[4096];
  for (;;) {
    struct pollfd p {fds[0], POLLIN, 0};
    const int r = ::poll(&p, 1, TimeoutLeft(true, deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      late = r == 0;
      break;
    }
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero is the end of the output, which comes once every write end is closed. That is why our
    // own copy was closed after the spawn, and why a descendant still holding the pipe keeps this
    // loop going until the limit.
    if (n <= 0) break;
    // Output beyond the cap is read and dropped, so the tool does not block on a full pipe. With
    // 65000 bytes stored and 4096 read, 536 are kept; after that, each append adds 0.
    output.append(buffer, std::min(static_cast<std::size_t>(n), kMaxOutput - std::min(kMaxOutput, output.size())));
  }
  ::close(fds[0]);
  // The output ended: the tool has ended or is about to; one that holds on
  // past the limit is killed.
  int status = 0;
  for (;;) {
    // When reading already ran out of time, the status check is skipped and 0 leads straight to
    // the kill below.
    const pid_t r = late ? 0 : ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return false;
    if (late || Clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      output.clear();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A tool ended by a signal has no exit status and counts as failed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    output.clear();
    return false;
  }
  return true;
}

ToolEnd RunDetachedTool(const std::string& program, const std::vector<std::string>& arguments, uint32_t limitMs,
                        const std::function<void()>& waiting) {
  std::vector<char*> argv = Argv(program, arguments);
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return ToolEnd::Failed;
  posix_spawnattr_t attr;
  if (::posix_spawnattr_init(&attr) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return ToolEnd::Failed;
  }
  // Its own session: what it starts goes on when this program ends.
  bool ok = ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0 &&
            ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
            ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0;
  pid_t pid = 0;
  ok = ok && ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ) == 0;
  ::posix_spawnattr_destroy(&attr);
  ::posix_spawn_file_actions_destroy(&actions);
  if (!ok) return ToolEnd::Failed;

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ToolEnd::Succeeded : ToolEnd::Failed;
    if (r < 0 && errno != EINTR) return ToolEnd::Failed;
    // The deadline is tested after waitpid, so a tool that has ended by then is reported with its
    // result even at the limit.
    if (Clock::now() >= deadline) break;
    // Runs on the calling thread between two checks, so a slow callback delays both noticing the
    // end and the limit.
    if (waiting) waiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // From here the waiter thread alone waits for this child, and its exit status is discarded.
  ReapWhenEnded(pid);
  return ToolEnd::Running;
}

bool EndProcess(int32_t processId) {
  if (processId <= 0) return false;
  const pid_t pid = static_cast<pid_t>(processId);
  if (!IsOurChild(pid)) return false;
  // Our unreaped child keeps its id, so the signal cannot reach another process.
  ::kill(pid, SIGKILL);
  pid_t r = 0;
  do {
    // Blocks until the kill has taken effect, so the process is gone when true is returned. The id
    // leaves the set only after that.
    r = ::waitpid(pid, nullptr, 0);
  } while (r < 0 && errno == EINTR);
  std::lock_guard<std::mutex> lock(startedMutex);
  started.erase(pid);
  return true;
}

}  // namespace os
