#pragma once
// A board as the stand-in editor holds it: the subset of the editor's ASCII
// design format that matters to vias. Numbers stay in the file's own units;
// the design converts them at every read, as the editor does.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorvane::sim {

enum class FileUnits { Mils, Metric, Inches, Basic };

struct ViaDefinition {
  std::string name;
  double drill = 0;             // file units
  std::int32_t startLayer = 0;  // 0 with endLayer 0: through, 1 to maximumLayer
  std::int32_t endLayer = 0;
  std::vector<std::string> stackLines;  // pad lines as read, e.g. "-2 900000 R"
};

struct ViaInstance {
  std::size_t definition = 0;  // index into Board::viaDefinitions
  double x = 0;                // file units
  double y = 0;
  std::string signal;  // net the via was routed on, for the export
};

struct Board {
  std::string version = "9.0";
  FileUnits units = FileUnits::Mils;  // the header's: how the file's numbers read
  // The design's unit: the file's UNITS line (mils without one) when opened,
  // then whatever SetUnit chose. Never Basic; exports write it back.
  FileUnits designUnit = FileUnits::Mils;
  std::int32_t maximumLayer = 0;
  std::map<std::int32_t, std::string> layerNames;  // from LAYER DATA; gaps get generated names
  std::vector<ViaDefinition> viaDefinitions;
  std::vector<ViaInstance> vias;  // one per distinct position and definition, first-seen order
};

// The name of electrical layer n: its LAYER_NAME, or "Layer n" when the file
// gives none.
std::string LayerNameOf(const Board& board, std::int32_t n);

// The layers a definition's vias span; a definition without a span of its own
// is a through via of the board.
std::int32_t StartLayerOf(const Board& board, const ViaDefinition& def);
std::int32_t EndLayerOf(const Board& board, const ViaDefinition& def);

}  // namespace quorvane::sim
