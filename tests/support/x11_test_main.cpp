// main() for the window tests that need real window-system input: an X
// server of the suite's own, then a QApplication on the xcb platform.

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/x_server.h"

int main(int argc, char** argv) {
  quorvane::testsupport::XServer server;
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
