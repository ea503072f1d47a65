// main() of the COM suites: COM initialised once on the test thread, for the
// control client (the adapter under test brings its own thread).
#include <objbase.h>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (FAILED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 2;
  const int code = RUN_ALL_TESTS();
  ::CoUninitialize();
  return code;
}
