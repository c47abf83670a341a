// Test program of Kulmeth's window: one QApplication for all tests, on the
// offscreen platform unless another one is set.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/qtview/qtview.hpp"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qtview::InitApplication();
  return RUN_ALL_TESTS();
}
