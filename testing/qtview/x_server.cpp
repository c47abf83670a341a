/*
 * Runs Xvfb as a child process out of a temporary folder, learns its display number over a pipe
 * and hands display and cookie file to Qt through environment variables. The constructor works
 * through folder, cookie file, pipe and fork; a failing step leaves its text in error_ and
 * returns, and the destructor clears up whatever had been reached. The QApplication lives in a
 * scope inside the server's lifetime, so Qt closes its connection before the X server is stopped.
 */
#include "testing/qtview/x_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/qtview/qtview.hpp"

namespace qtview::test {

namespace {

namespace fs = std::filesystem;

// One entry of an X authority file (big-endian lengths): family FamilyWild
// with no address and no display number matches any display of this host.
std::string WildAuthorityEntry(const std::string& cookie) {
  // Each field is a two-byte length, high byte first, then its bytes: the 18-character protocol
  // name is preceded by 00 12, an empty field is just 00 00.
  std::string entry;
  const auto field = [&entry](const std::string& bytes) {
    entry.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
    entry.push_back(static_cast<char>(bytes.size() & 0xFF));
    entry += bytes;
  };
  // The family is a bare two-byte number without a length, so it does not go through field().
  entry.push_back(static_cast<char>(0xFF));
  entry.push_back(static_cast<char>(0xFF));
  field("");
  field("");
  field("MIT-MAGIC-COOKIE-1");
  field(cookie);
  return entry;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

XServer::XServer(int timeoutMs) {
  std::string pattern = (fs::temp_directory_path() / "xserver-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error_ = "no temporary folder";
    return;
  }
  dir_ = pattern;
  std::string cookie(16, '\0');
  // A short count is a failure too; otherwise the tail of the cookie would stay zero.
  if (getrandom(cookie.data(), cookie.size(), 0) != static_cast<ssize_t>(cookie.size())) {
    error_ = "no random cookie";
    return;
  }
  authority_ = (fs::path(dir_) / "Xauthority").string();
  {
    std::ofstream out(authority_, std::ios::binary);
    out << WildAuthorityEntry(cookie);
    if (!out.flush()) {
      error_ = "the authority file could not be written";
      return;
    }
  }
  const std::string log = (fs::path(dir_) / "Xvfb.log").string();

  int pipe[2];
  if (pipe2(pipe, O_CLOEXEC) != 0) {
    error_ = "no pipe";
    return;
  }
  // Taken before the fork: if the test process dies before the child's prctl takes effect, no
  // death signal comes, but getppid() then differs from this value and the child exits.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The server goes with the test process, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // Only the write end loses its close-on-exec flag, so Xvfb inherits that end and not the read
    // end.
    fcntl(pipe[1], F_SETFD, 0);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    const std::string fd = std::to_string(pipe[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-auth", authority_.c_str(), "-nolisten", "tcp", "-noreset",
           "-screen", "0", "1280x1024x24", static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // With the parent's copy open, the read below would never see end of file when the server dies,
  // and the wait would last until the deadline.
  close(pipe[1]);
  if (pid_ < 0) {
    close(pipe[0]);
    error_ = "fork failed";
    return;
  }
  // The server writes its display number once it takes clients.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (number.find('\n') == std::string::npos) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd wait{pipe[0], POLLIN, 0};
    // A timeout or an interrupted poll goes round again, and the check of the time left ends the
    // loop.
    if (poll(&wait, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(pipe[0], buffer, sizeof buffer);
    if (got <= 0) break;  // the server ended
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe[0]);
  if (number.find('\n') == std::string::npos) {
    // The log has to be read before Stop(), which deletes the folder it lies in.
    error_ = "Xvfb did not start: " + ReadFile(log);
    Stop();
    return;
  }
  display_ = ":" + number.substr(0, number.find('\n'));
}

XServer::~XServer() { Stop(); }

void EndChild(pid_t pid, bool wholeGroup) {
  const pid_t target = wholeGroup ? -pid : pid;
  kill(target, SIGTERM);
  int status = 0;
  bool ended = false;
  // 250 rounds of 20 ms make the five seconds.
  for (int i = 0; i < 250 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!ended) {
    kill(target, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (wholeGroup) kill(target, SIGKILL);
}

// Runs twice after a failed start, here and from the destructor; the reset pid_ and the emptied
// dir_ make the second run do nothing.
void XServer::Stop() {
  if (pid_ > 0) EndChild(pid_, false);
  pid_ = -1;
  display_.clear();
  if (!dir_.empty()) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    dir_.clear();
  }
}

void UseXServer(const XServer& server) {
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("XAUTHORITY", server.AuthorityFile().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
}

int RunTestsOnOwnXServer(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  XServer server;
  if (!server.Running()) {
    std::fprintf(stderr, "no X server for the tests: %s\n", server.Error().c_str());
    return 1;
  }
  UseXServer(server);
  int result = 1;
  {
    QApplication app(argc, argv);
    qtview::InitApplication();
    result = RUN_ALL_TESTS();
  }
  return result;
}

}  // namespace qtview::test
