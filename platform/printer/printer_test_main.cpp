// Test program of the printer layer: one QGuiApplication on the offscreen
// platform, and no print server, so the print system lists no printer
// whatever machine the tests run on.
#include <cstdlib>

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
