// main() for test suites that need a QCoreApplication (the bus, QProcess):
// link quorvane_test_main instead of GTest::gtest_main.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
