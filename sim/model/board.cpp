#include "sim/model/board.h"

namespace quorvane::sim {

std::string LayerNameOf(const Board& board, std::int32_t n) {
  const auto it = board.layerNames.find(n);
  if (it != board.layerNames.end() && !it->second.empty()) return it->second;
  return "Layer " + std::to_string(n);
}

namespace {
bool IsThrough(const ViaDefinition& def) { return def.startLayer == 0 && def.endLayer == 0; }
}  // namespace

std::int32_t StartLayerOf(const Board&, const ViaDefinition& def) {
  return IsThrough(def) ? 1 : def.startLayer;
}

std::int32_t EndLayerOf(const Board& board, const ViaDefinition& def) {
  return IsThrough(def) ? board.maximumLayer : def.endLayer;
}

}  // namespace quorvane::sim
