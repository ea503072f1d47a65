#pragma once
// Generated boards and run options whose drill files are kept in
// tests/export/expected/<case>/ as the Linux build writes them: the in-process
// run checks it still writes exactly those bytes, and the Windows build's
// run through COM must write them too.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/generator/board_generator.h"
#include "sim/model/board.h"
#include "sim/model/board_writer.h"

namespace quorvane::testsupport {

struct DrillCase {
  const char* name;
  std::int32_t layers;
  sim::FileUnits units;
  std::int32_t vias;
  std::uint64_t seed;
  bool partialOnly;
  const char* sizeLimit;
  const char* offsetX;
  const char* offsetY;
  bool drillZero;  // the board's first two blind or buried definitions have no drill
};

inline std::vector<DrillCase> DrillCases() {
  using sim::FileUnits;
  // clang-format off
  return {
      {"l2_mils",                  2,  FileUnits::Mils,   40, 21, false, "0",    "0",     "0",    false},
      {"l4_metric",                4,  FileUnits::Metric, 60, 22, false, "0",    "0",     "0",    false},
      {"l4_mils_partial",          4,  FileUnits::Mils,   60, 23, true,  "0.3",  "0",     "0",    false},
      {"l4_mils_drill0",           4,  FileUnits::Mils,   50, 24, false, "0",    "0",     "0",    true},
      {"l12_metric_offsets",       12, FileUnits::Metric, 80, 25, false, "0",    "1.5",   "-2.25", false},
      {"l12_mils_partial_offsets", 12, FileUnits::Mils,   80, 26, true,  "0.25", "-10",   "3.5",  false},
      {"l12_metric_drill0_partial",12, FileUnits::Metric, 70, 27, true,  "0.4",  "0.125", "0",    true},
  };
  // clang-format on
}

inline std::string DrillCaseName(const DrillCase& c) { return c.name; }
inline void PrintTo(const DrillCase& c, std::ostream* os) { *os << c.name; }

// The case's board, written to path.
inline void WriteCaseBoard(const DrillCase& c, const std::string& path) {
  sim::GeneratorOptions options;
  options.layers = c.layers;
  options.vias = c.vias;
  options.seed = c.seed;
  options.units = c.units;
  sim::Board board = sim::GenerateBoard(options);
  int zeroed = 0;
  for (sim::ViaDefinition& def : board.viaDefinitions) {
    if (!c.drillZero || zeroed == 2) break;
    // Through vias never reach a drill file of pairs; a partial one must.
    if (def.endLayer == 0) continue;
    def.drill = 0;
    ++zeroed;
  }
  sim::WriteBoard(board, path);
}

// The kept files of a case: file name to bytes.
inline std::map<std::string, std::string> ExpectedDrillFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[entry.path().filename().string()] = bytes.str();
  }
  return files;
}

}  // namespace quorvane::testsupport
