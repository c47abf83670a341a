// A tiny program with the single-instance check, started twice by the tests.
// It prints "ready" when it runs as the first copy and "activated" (then
// ends) when a later copy asks it to come forward; a later copy ends at once.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "common/instance/instance.hpp"
#include "platform/os/single_instance.hpp"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (Fnc_ActivatePrevInstance(QCoreApplication::applicationFilePath().toStdString())) return 0;
  os::SetInstanceActivateHandler([] {
    std::puts("activated");
    std::fflush(stdout);
    QCoreApplication::exit(0);
  });
  std::puts("ready");
  std::fflush(stdout);
  QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });  // never left behind
  return QCoreApplication::exec();
}
