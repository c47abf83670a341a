// Test program of the launcher's window: one QApplication for all tests, on
// the offscreen platform unless another one is set, and a private runtime
// folder so that the launcher's claim and the programs it starts meet no
// running copy of the machine's user.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>

#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  char runtime[] = "/tmp/menu_window_run_XXXXXX";
  if (::mkdtemp(runtime) == nullptr) return 1;
  ::setenv("XDG_RUNTIME_DIR", runtime, 1);
  int code = 0;
  {
    QApplication app(argc, argv);
    qtview::InitApplication();
    code = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(runtime);
  return code;
}
