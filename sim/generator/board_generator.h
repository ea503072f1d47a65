#pragma once
// Boards to test and measure with: n layers, V vias, through, blind, buried
// and stacked, of several drill sizes, the same board for the same seed on
// every machine.

#include <cstdint>

#include "sim/model/board.h"

namespace quorvane::sim {

struct GeneratorOptions {
  std::int32_t layers = 8;  // at least 2
  std::int32_t vias = 300;  // exactly this many vias; 0 allowed
  std::uint64_t seed = 1;
  FileUnits units = FileUnits::Metric;
};

// Throws Failure 5 for fewer than 2 layers or a negative via count.
Board GenerateBoard(const GeneratorOptions& options);

}  // namespace quorvane::sim
