#pragma once
// What the benchmark programs share: wall time in milliseconds, the median
// of a series of rounds, the options of a generated board, and the list of
// reads in flight to try.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "sim/generator/board_generator.h"

namespace quorvane::bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The middle of the rounds: robust against the odd round that the machine
// spent on something else.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A generated board's options and the rounds to run it.
struct BoardArguments {
  sim::GeneratorOptions options;
  int rounds = 3;
};

// --layers N, --vias N and --rounds N (at least one round, so that a median
// exists) over the program's own defaults; other words are the caller's.
inline BoardArguments ReadBoardArguments(int argc, char** argv, BoardArguments given) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const int value = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--layers")) given.options.layers = value;
    if (!std::strcmp(argv[i], "--vias")) given.options.vias = value;
    if (!std::strcmp(argv[i], "--rounds")) given.rounds = std::max(1, value);
  }
  return given;
}

// --windows 1,4,64: the numbers of calls in flight to measure, in order;
// fallback when the option is not given. Words that are no positive number
// are left out.
inline std::vector<unsigned> ReadWindows(int argc, char** argv, const std::string& fallback) {
  std::string list = fallback;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--windows")) list = argv[i + 1];
  }
  std::vector<unsigned> windows;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (const int w = std::atoi(item.c_str()); w > 0) windows.push_back(static_cast<unsigned>(w));
  }
  return windows;
}

}  // namespace quorvane::bench
