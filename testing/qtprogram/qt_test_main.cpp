// The main of a test program with windows: one QApplication for all tests,
// on the offscreen platform unless another one is set, and no print server,
// so that the print system lists no printer whatever machine the tests run
// on (PDF出力 is then the only printer).
#include <cstdlib>

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  QApplication app(argc, argv);
  qtview::InitApplication();
  return RUN_ALL_TESTS();
}
