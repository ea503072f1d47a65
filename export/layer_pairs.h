#pragma once
// The layer pair table of one export run: every via of the design split into
// the adjacent layer pairs it crosses, one hit per pair.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/automation.h"
#include "platform/services.h"

namespace quorvane::exporting {

// A via's name, shared by every hit that has it: a board has many vias of
// few definitions, and a text of its own in every hit of every pair was a
// third of the table's memory.
class HitName {
 public:
  HitName() = default;
  HitName(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
  HitName(const char* text) : HitName(std::string(text)) {}
  explicit HitName(std::shared_ptr<const std::string> shared) : text_(std::move(shared)) {}

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }
  friend bool operator==(const HitName& a, const HitName& b) { return a.str() == b.str(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> text_;
};

struct ViaHit {
  HitName Name;
  std::int16_t StartLayer = 0;
  std::int16_t EndLayer = 0;
  double X = 0;  // PositionX plus the X offset, millimetres
  double Y = 0;
  double DrillSize = 0;
};

struct DrillTool {
  double Size = 0;
  std::int32_t HitCount = 0;
  // Where the pair's hits of exactly this size are in its Hits, in the
  // pair's order: each hit is kept once, in its pair.
  std::vector<std::uint32_t> Hits;
};

// Entry i stands for electrical layers i+1 and i+2.
struct LayerPair {
  std::string Label;  // e.g. "1-2:  (Top --- Inner1 )"
  std::int32_t HitCount = 0;
  std::vector<ViaHit> Hits;  // in the editor's enumeration order of the vias
  std::vector<DrillTool> Tools;
};

// Hit k of the pair's tool; 9 "Subscript out of range" past either table.
const ViaHit& ToolHit(const LayerPair& pair, const DrillTool& tool, std::size_t k);

// What the building tells its caller, and asks it, while it runs.
struct ReadObserver {
  // Each caption ("Processing 0 of 2."); the window shows it.
  std::function<void(const std::string& caption)> caption = {};
  // After each via: vias read so far, of the design's total.
  std::function<void(std::int32_t done, std::int32_t total)> progress = {};
  // Polled before each via's first read; true ends the building with RunStopped.
  std::function<bool()> stop = {};
  // Asked before a via's first read once kUnitCheckInterval of reading has
  // passed since it was last asked: true when the design's unit is no longer
  // the one the reading is in (another program switched it, maybe only for
  // a moment), which ends the building with RunReported. A check that
  // fails ends the reading as a failed via does.
  std::function<bool()> unitChanged = {};
};

// Under the 100 ms in which a unit switched and switched back must be seen.
inline constexpr std::chrono::milliseconds kUnitCheckInterval{80};

// Why a reading is thrown away when the unit changed under it.
inline constexpr const char* kUnitChangedText =
    "The editor's unit changed during the reading; the vias read are not used and no drill files "
    "were written.";

// Builds the table of the design's n electrical layers (n-1 entries, tools
// empty). Reads every via once: StartLayer and EndLayer as IsLayer does, then
// PositionX, PositionY, DrillSize and Name of a via in at least one pair.
//
// A table without some via is a drill file without its hole, so a via read
// that fails gives no table at all: RunReported is thrown with two reports,
// the first failure (a layer read as IsLayer reports it, "... in function
// 'IsLayer'.", any other member "... in function 'BuildLayerPairs'.") and how
// many vias could not be read; the caller shows them once the editor is
// released. An editor that is gone or frozen (462)
// ends the reading at once; the vias not yet read count as unread. Every
// other failure (layers, the collection) is thrown as quorvane::Failure, as
// is a design of fewer than two layers.
// The caller holds the editor's lock.
std::vector<LayerPair> BuildLayerPairs(host::Design& design, double offsetX, double offsetY,
                                       const ReadObserver& observer);

// "12 of 20000 vias could not be read. No drill files were written."
std::string UnreadViasText(std::size_t unread, std::size_t total);

// True when a via of these layers crosses the level: StartLayer < level <
// EndLayer, both strict. The reading reads EndLayer only when the first
// test holds.
bool IsLayer(std::int32_t startLayer, std::int32_t endLayer, double level);

// The caption shown while pair k of the pairs 0 to last is built.
std::string ProgressCaption(std::int32_t k, std::int32_t last);

}  // namespace quorvane::exporting
