/*
 * Forks a child for the run and sorts its wait status into the three ends.
 */
#include "testing/faults/child_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace fixture {

ChildEnd RunInChild(const std::function<void()>& run) {
  const pid_t pid = ::fork();
  if (pid < 0) return ChildEnd::Other;
  if (pid == 0) {
    run();
    _exit(0);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return ChildEnd::Other;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ChildEnd::Returned;
  // Any other signal, such as SIGSEGV from a crash, falls through to Other.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return ChildEnd::Killed;
  return ChildEnd::Other;
}

}  // namespace fixture
