// Test helper of the single-instance service: claims a key or a program and
// holds the claim, answering later copies or not.
//   os_instance_probe key|program <name> answer|silent <ready file>
// The ready file receives the claim's number once it was made.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/os/single_instance.hpp"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  QCoreApplication app(argc, argv);
  const std::string kind = argv[1];
  const std::string name = argv[2];
  const bool answer = std::string(argv[3]) == "answer";
  const os::InstanceClaim claim =
      kind == "key" ? os::ClaimSingleInstanceKey(name) : os::ClaimSingleInstance(name);
  std::ofstream(argv[4]) << static_cast<int>(claim) << "\n";
  if (claim != os::InstanceClaim::First) return 0;
  if (!answer) {
    // Holds the claim without ever running its event loop.
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
  }
  QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never left behind
  return QCoreApplication::exec();
}
