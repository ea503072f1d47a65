#pragma once
// What a board maker's CAM engineer checks first in a drill set, answered
// from the files as written: holes drilled twice, holes too close to drill,
// and how deep the hits of one position stack over consecutive pairs.

#include <cstdint>
#include <string>
#include <vector>

#include "export/drill_format.h"
#include "export/layer_pairs.h"
#include "export/written_hits.h"

namespace quorvane::exporting {

struct CheckLimits {
  // Edge to edge, millimetres; 0 turns the check off.
  double minHoleSpacing = 0.15;
  // Stacks deeper than this are named one by one; 0 names none.
  std::int32_t maxStack = 0;
};

inline constexpr double kDefaultMinHoleSpacing = 0.15;

// Two or more hits of one file at one coordinate text, whatever their tools.
struct DoubleHit {
  std::string file;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::vector<std::int32_t> tools;    // tool numbers, one per hit, in the file's order
  std::vector<std::string> viaNames;  // the via types that gave them, where known
};

// Two hits of one file whose edges are closer than the minimum (overlapping
// holes have a negative edge distance).
struct TooClose {
  std::string file;
  std::int64_t x1 = 0, y1 = 0;
  std::int64_t x2 = 0, y2 = 0;
  std::int32_t tool1 = 0, tool2 = 0;  // tool numbers
  double edge = 0;                    // millimetres
};

// The hits of one coordinate on consecutive pairs, from firstPair on.
struct DeepStack {
  std::int32_t depth = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int32_t firstPair = 0;  // pair index of its top pair
};

struct DrillChecks {
  CheckLimits limits;
  // The files' number format: every coordinate below is in whole units of
  // its last digit, as the files' hit lines give them.
  DrillFormat format{};
  std::vector<DoubleHit> doubleHits;
  std::vector<TooClose> tooClose;
  // stacks[d] = how many stacks of depth d the design has (index 0 unused).
  // A stack is a run of consecutive pairs with a hit at one coordinate; a
  // position with a gap in its pairs has two stacks.
  std::vector<std::int64_t> stacks;
  std::vector<DeepStack> deepStacks;  // deeper than limits.maxStack, when that is above 0

  bool AnyFinding() const {
    return !doubleHits.empty() || !tooClose.empty() || !deepStacks.empty();
  }
};

// Fed the files in pair order, one at a time, so that the set is never held
// whole: only the positions of the file before stay for the stacks.
class DrillChecker {
 public:
  explicit DrillChecker(const CheckLimits& limits);
  // pair names the via types of the file's hits; may be null. The files of
  // one set share one format.
  void AddFile(const WrittenFile& file, const LayerPair* pair);
  DrillChecks Finish();

 private:
  struct Position {
    std::int64_t x;
    std::int64_t y;
    std::int32_t run;  // consecutive pairs up to this one
  };
  void EndStack(const Position& p, std::int32_t lastPair);

  DrillChecks checks_;
  std::vector<Position> previous_;
  std::int32_t pairIndex_ = 0;
};

// The sentence the closing message and the command line's last line add
// when a check found something, "" when all is clean: "2 double hits and 5
// holes too close: see the report."
std::string FindingsSentence(const DrillChecks& checks);

// A distance in millimetres to the micrometre, "." always: "-0.1".
std::string EdgeText(double millimetres);

}  // namespace quorvane::exporting
