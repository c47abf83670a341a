// A private X server for tests that need a real X display (the xcb platform,
// the primary selection): Xvfb on the first free display, reached only with
// its own authorization cookie, stopped when the object goes and killed by
// the system when the test process dies first.
#pragma once

#include <sys/types.h>

#include <string>

namespace qtview::test {

class XServer {
 public:
  // Starts the server and waits up to `timeoutMs` for it to take clients.
  explicit XServer(int timeoutMs = 20000);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return pid_ > 0 && !display_.empty(); }
  // ":N", and the authority file that holds the cookie (for DISPLAY and
  // XAUTHORITY); empty while not running.
  const std::string& Display() const { return display_; }
  const std::string& AuthorityFile() const { return authority_; }
  // Why the server is not running: the failed step and the server's output.
  const std::string& Error() const { return error_; }

 private:
  void Stop();

  pid_t pid_ = -1;
  std::string dir_;
  std::string authority_;
  std::string display_;
  std::string error_;
};

// Ends the child process `pid` and reaps it: SIGTERM, up to five seconds to
// end, then SIGKILL. With `wholeGroup`, the signals go to its process group
// (`pid` leads it), so what it started ends with it; the group is killed
// once more after it ended, for any member that outlived it.
void EndChild(pid_t pid, bool wholeGroup);

// Points this process at `server`: the display, its cookie and the xcb
// platform for the QApplication still to be made, and no print server.
void UseXServer(const XServer& server);

// The main() of a test program whose tests run on the xcb platform of an
// X server of its own: the QApplication on that server (Qt's translation,
// fonts and style as every program has them), no print server. Listing the
// tests starts no server. The tests' exit code; 1 when the server did not
// start.
int RunTestsOnOwnXServer(int argc, char** argv);

}  // namespace qtview::test
