#pragma once
// The layer pair table of one export run: every via of the design split into
// the adjacent layer pairs it crosses, one hit per pair.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/automation.h"
#include "platform/services.h"

namespace quorvane::exporting {

struct ViaHit {
  std::string Name;
  std::int16_t StartLayer = 0;
  std::int16_t EndLayer = 0;
  double X = 0;  // PositionX plus the X offset, millimetres
  double Y = 0;
  double DrillSize = 0;
};

struct DrillTool {
  double Size = 0;
  std::int32_t HitCount = 0;
  std::vector<ViaHit> Hits;  // the pair's hits of exactly this size, in the pair's order
};

// Entry i stands for electrical layers i+1 and i+2.
struct LayerPair {
  std::string Label;  // e.g. "1-2:  (Top --- Inner1 )"
  std::int32_t HitCount = 0;
  std::vector<ViaHit> Hits;  // in the editor's enumeration order of the vias
  std::vector<DrillTool> Tools;
};

// Receives each progress caption ("Processing 0 of 2."); the window shows it.
using Progress = std::function<void(const std::string& caption)>;

// Builds the table of the design's n electrical layers (n-1 entries, tools
// empty). Reads every via once: StartLayer and EndLayer as IsLayer does, then
// PositionX, PositionY, DrillSize and Name of a via in at least one pair.
// A failing layer read is reported as IsLayer reports it, once per pair whose
// test it spoils, after that pair's caption; the via is then in no pair.
// Throws quorvane::Failure for everything else, and for fewer than two layers.
// The caller holds the editor's lock.
std::vector<LayerPair> BuildLayerPairs(host::Design& design, double offsetX, double offsetY,
                                       const Services& services, const Progress& progress);

// -1 when the via crosses the level: StartLayer < level < EndLayer, EndLayer
// read only when the first test holds. A failure is reported
// ("... in function 'IsLayer'.") and gives 0.
std::int16_t IsLayer(host::Via& via, double level, Messages& messages);

// The same test on layer numbers already read.
bool IsLayer(std::int32_t startLayer, std::int32_t endLayer, double level);

// The caption shown while pair k of the pairs 0 to last is built.
std::string ProgressCaption(std::int32_t k, std::int32_t last);

}  // namespace quorvane::exporting
