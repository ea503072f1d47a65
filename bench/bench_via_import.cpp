// The stand-in's import of a via definition file: one definition for every
// span of n layers (n(n-1)/2 of them) merged into a board that already
// holds them all, as a second "Save to Layout" does. Prints figures; checks
// nothing.
//
//   build/bin/bench_via_import [LAYERS...]      (64 128 256 unless given)

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "sim/model/via_import.h"

namespace {

using quorvane::bench::Clock;
using quorvane::bench::MsSince;
namespace sim = quorvane::sim;

sim::Board EverySpan(int layers) {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = layers;
  for (int start = 1; start <= layers; ++start) {
    for (int end = start + 1; end <= layers; ++end) {
      board.viaDefinitions.push_back(sim::ViaDefinition{
          "vp" + std::to_string(start) + "-" + std::to_string(end), 0.2, start, end, {"-2 0.4 R"}});
    }
  }
  return board;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {64, 128, 256};
  for (int layers : sizes) {
    const sim::Board imported = EverySpan(layers);
    std::vector<double> ms;
    for (int round = 0; round < 3; ++round) {
      sim::Board board = EverySpan(layers);
      const auto start = Clock::now();
      sim::MergeViaDefinitions(board, imported);
      ms.push_back(MsSince(start));
    }
    std::printf("%4d layers, %6zu definitions: %8.1f ms (median of 3)\n", layers,
                imported.viaDefinitions.size(), quorvane::bench::Median(ms));
  }
  return 0;
}
