// A CUPS scheduler of the test's own: its configuration, spool, cache and
// logs in a temporary folder, listening on a socket in that folder and
// nowhere else, with the queues the test gives (each its own PPD and a file:
// device: nothing is printed). While it lives, CUPS_SERVER names its socket
// and libcups asks it; the earlier setting comes back afterwards. The
// machine's own CUPS is neither asked nor changed.
//
//   fixture::PrivateCups cups({{"SlipTest", ppdText}});
//   if (!cups.Started()) GTEST_SKIP() << cups.Why();
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace fixture {

class PrivateCups {
 public:
  struct Queue {
    std::string name;
    std::string ppd;  // the text of its PPD file
  };
  // The first queue is the default destination.
  explicit PrivateCups(const std::vector<Queue>& queues);
  ~PrivateCups();
  PrivateCups(const PrivateCups&) = delete;
  PrivateCups& operator=(const PrivateCups&) = delete;

  bool Started() const { return pid_ > 0; }
  // Why the scheduler did not start.
  const std::string& Why() const { return why_; }
  const std::string& Socket() const { return socket_; }

 private:
  bool Start(const std::vector<Queue>& queues);
  void Stop();

  std::string folder_;
  std::string socket_;
  std::string why_;
  pid_t pid_ = -1;
  std::optional<std::string> previous_server_;
};

// The PPD of an A4 printer with three input slots, named in Japanese:
// Upper/上段トレイ, Manual/手差し and Tray3/第3トレイ (CUPS lists them as the
// media-source values top, manual and tray-3).
std::string ThreeSlotPpd();

}  // namespace fixture
