#pragma once
// A small board whose pictures are kept as files: six layers with names that
// need escaping, blind, buried and through vias in six drill sizes, and
// hits on the frame's corners.

#include <string>

#include "sim/model/board.h"

namespace quorvane::testsupport {

inline sim::Board PictureBoard() {
  sim::Board board;
  board.units = sim::FileUnits::Metric;
  board.maximumLayer = 6;
  const char* names[] = {"Top", "GND & <Power>", "Inner2", "Inner3", "Signal \"B\"", "Bottom"};
  for (std::int32_t n = 1; n <= 6; ++n) board.layerNames[n] = names[n - 1];
  struct Def {
    double drill;
    std::int32_t start, end;
  };
  const Def defs[] = {{0.3, 0, 0}, {0.15, 1, 2}, {0.2, 1, 3}, {0.25, 3, 4},
                      {0.1, 5, 6}, {0.2, 2, 5},  {0.45, 0, 0}};
  for (const Def& d : defs) {
    board.viaDefinitions.push_back(sim::ViaDefinition{
        "V" + std::to_string(board.viaDefinitions.size()), d.drill, d.start, d.end, {}});
  }
  const double at[][2] = {{0, 0},  {40, 25},  {10, 5}, {12.7, 7.62}, {20, 20}, {33.3, 1.1},
                          {5, 24}, {39, 0.5}, {18, 9}, {26.5, 14},   {2, 2},   {30, 22}};
  for (std::size_t k = 0; k < std::size(at); ++k) {
    board.vias.push_back(
        sim::ViaInstance{k % board.viaDefinitions.size(), at[k][0], at[k][1], "N"});
  }
  return board;
}

}  // namespace quorvane::testsupport
