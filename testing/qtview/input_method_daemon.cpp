/*
 * Runs an ibus-daemon with the anthy engine for one display, with its home, configuration, socket
 * and log in a temporary folder. The constructor starts the daemon and polls until the engine
 * reads back, or leaves the reason in error_. Run starts further programs against that daemon and
 * waits for each. Stop ends the daemon and removes the folder; the destructor and the failures
 * after start-up go through it.
 */
#include "testing/qtview/input_method_daemon.hpp"
#include "testing/qtview/x_server.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace qtview::test {

namespace {

namespace fs = std::filesystem;

// The engine is a Python program: the system's Python comes first.
constexpr const char* kSystemPath = "/usr/bin:/bin:/usr/sbin:/sbin";

// A file that cannot be opened reads as an empty string.
std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The environment of the daemon and of the programs run against it: the
// test's display and X cookie, a home, configuration and cache of the
// daemon's own, settings kept in memory.
std::vector<std::string> Environment(const std::string& dir, const std::string& display, const std::string& address) {
  // Built from nothing instead of copied from the test's environment: of that, only XAUTHORITY is
  // passed on.
  std::vector<std::string> env = {
      "PATH=" + std::string(kSystemPath),
      "HOME=" + dir,
      "XDG_CONFIG_HOME=" + dir + "/config",
      "XDG_CACHE_HOME=" + dir + "/cache",
      "XDG_RUNTIME_DIR=" + dir,
      "GSETTINGS_BACKEND=memory",
      "DISPLAY=" + display,
  };
  if (const char* authority = std::getenv("XAUTHORITY")) env.push_back("XAUTHORITY=" + std::string(authority));
  // The daemon gets its address as an argument and is started with an empty one here; the clients
  // that Run starts find it through this variable.
  if (!address.empty()) env.push_back("IBUS_ADDRESS=" + address);
  return env;
}

// Starts `program` in a process group of its own, its output into `log`
// (or nowhere); the child's id, -1 on failure.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& log) {
  // Both arrays are filled before the fork, so the child need not allocate: a heap lock held by
  // another thread at that moment would never be released there. They point into the caller's
  // strings and end with the null that exec requires.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. One that died before it shows
    // as a changed parent id.
    if (getppid() != parent) _exit(1);
    // The child leads a new group whose id is its own, so whatever it starts can be ended with it.
    setpgid(0, 0);
    const int out = open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    const int in = open("/dev/null", O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
    execvpe(program.c_str(), argv.data(), envp.data());
    // Reached only when exec fails. The caller still got a valid id and learns of the failure from
    // exit code 127.
    _exit(127);
  }
  return pid;
}

}  // namespace

bool HasProgram(const std::string& program) {
  std::string path = kSystemPath;
  std::size_t start = 0;
  // Takes one folder per round: in "/usr/bin:/bin" the first colon is at 8, so the next folder
  // starts at 9.
  while (start <= path.size()) {
    const std::size_t end = path.find(':', start);
    const std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

InputMethodDaemon::InputMethodDaemon(const std::string& display, int timeoutMs) : display_(display) {
  for (const char* program : {"ibus-daemon", "ibus"}) {
    if (!HasProgram(program)) {
      error_ = std::string(program) + " is not installed";
      return;
    }
  }
  std::string pattern = (fs::temp_directory_path() / "ibus-XXXXXX").string();
  // mkdtemp writes the folder's real name over the X's in `pattern`. dir_ is set only after it
  // succeeds, so Stop has nothing to remove before that.
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  address_ = "unix:path=" + dir_ + "/bus";
  const std::string log = dir_ + "/ibus-daemon.log";
  pid_ = Spawn("ibus-daemon",
               {"--address=" + address_, "--panel=disable", "--emoji-extension=disable", "--config=disable",
                "--cache=refresh"},
               Environment(dir_, display_, ""), log);
  if (pid_ < 0) {
    error_ = "fork failed";
    return;
  }
  // Ready once the engine is chosen and reads back; the daemon writes the
  // file that names its address for the display.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string engine;
  const fs::path busFolder = fs::path(dir_) / "config" / "ibus" / "bus";
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG gives 0 while the daemon runs. Once its id comes back the child is reaped and the id
    // may be reused, so pid_ is cleared before Stop could signal it.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      error_ = "ibus-daemon ended: " + FileText(log);
      Stop();
      return;
    }
    // The socket's file shows that the daemon listens. The engine is then set and asked for again
    // on each round, as the first request may come too early; comparing only the beginning allows
    // for the line end after the name.
    if (fs::exists(fs::path(dir_) / "bus")) {
      Run("ibus", {"engine", "anthy"});
      engine.clear();
      Run("ibus", {"engine"}, &engine);
      std::error_code ec;
      if (engine.rfind("anthy", 0) == 0 && fs::is_directory(busFolder, ec)) {
        for (const auto& entry : fs::directory_iterator(busFolder, ec)) address_file_ = entry.path().string();
        if (!address_file_.empty()) return;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // `engine` holds the last answer, empty when none came. The log is read before Stop deletes it
  // with the folder.
  error_ = engine.empty() ? "ibus-daemon did not answer: " + FileText(log)
                          : "the Anthy engine is missing (the engine is \"" + engine + "\")";
  Stop();
}

InputMethodDaemon::~InputMethodDaemon() { Stop(); }

// Waits for the program without a time limit. The result is its exit code, or -1 when it could not
// be started or a signal ended it. Output passes through run.out, which the next call with
// `output` overwrites.
int InputMethodDaemon::Run(const std::string& program, const std::vector<std::string>& args,
                           std::string* output) const {
  const std::string log = output != nullptr ? dir_ + "/run.out" : std::string();
  const pid_t pid = Spawn(program, args, Environment(dir_, display_, address_), log);
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (output != nullptr) *output = FileText(log);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Can be called again: pid_ and dir_ are reset, so a second call finds nothing to end or remove.
// error_ stays readable.
void InputMethodDaemon::Stop() {
  // The daemon and the engine it started share its process group.
  if (pid_ > 0) EndChild(pid_, true);
  pid_ = -1;
  address_file_.clear();
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    dir_.clear();
  }
}

}  // namespace qtview::test
