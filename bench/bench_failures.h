#pragma once
// The end of every benchmark's main: a failure of the editor or the set-up
// is printed on stderr and ends the program with 1 instead of a crash.

#include <cstdio>
#include <exception>

#include "host/failure.h"

namespace quorvane::bench {

// Runs body; 0 when it returns, 1 when it throws. prefix leads the message
// ("bench_x: ", or "" for none).
template <class Body>
int RunReportingFailures(const char* prefix, Body&& body) {
  try {
    body();
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s%s\n", prefix, ErrorText(f).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s%s\n", prefix, e.what());
    return 1;
  }
  return 0;
}

}  // namespace quorvane::bench
