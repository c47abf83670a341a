// A real input method for tests on an X server of their own: an ibus daemon
// of the test's own with the Anthy (Japanese) engine, on a bus address and
// configuration in a temporary folder, so that no ibus of the user's session
// sees it. Stopped, with the engine it started, when the object goes; killed
// by the system when the test process dies first.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qtview::test {

class InputMethodDaemon {
 public:
  // Starts ibus-daemon for `display` (":N") and selects the Anthy engine;
  // waits up to `timeoutMs`.
  explicit InputMethodDaemon(const std::string& display, int timeoutMs = 20000);
  ~InputMethodDaemon();
  InputMethodDaemon(const InputMethodDaemon&) = delete;
  InputMethodDaemon& operator=(const InputMethodDaemon&) = delete;

  bool Running() const { return pid_ > 0 && !address_file_.empty(); }
  // The file that tells Qt's ibus input context where the daemon is
  // (IBUS_ADDRESS_FILE), set before the QApplication is made.
  const std::string& AddressFile() const { return address_file_; }
  // Why the daemon is not running: a missing program or engine, or the
  // failed step with the daemon's output.
  const std::string& Error() const { return error_; }

  // Runs `program` with `args` (searched on the system path) with the
  // daemon's address and the test's display; its exit code, -1 when it
  // could not run.
  int Run(const std::string& program, const std::vector<std::string>& args, std::string* output = nullptr) const;

 private:
  void Stop();

  pid_t pid_ = -1;
  std::string dir_;
  std::string address_;
  std::string address_file_;
  std::string display_;
  std::string error_;
};

// Whether `program` is on the system path.
bool HasProgram(const std::string& program);

}  // namespace qtview::test
