#pragma once
// The findings of the drill checks as places on the drill maps: what each
// pair's map marks with a ring, and what a report window lists and
// highlights. One list for every form, so that they mark the same holes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

enum class FindingKind { kDoubleHit, kTooClose, kDeepStack };

// One finding of the report, in the order the report lists them: double
// hits, holes too close, deep stacks.
struct Finding {
  FindingKind kind = FindingKind::kDoubleHit;
  std::string what;                // "double-hit", "too-close", "deep-stack"
  std::string file;                // the file it is in; a deep stack's top pair's file
  std::string place;               // "X10000Y10000", or both coordinates of holes too close
  std::string detail;              // "T1,T2 (V1-3,V2-4)", "edge -0.1 mm", "depth 7"
  std::vector<std::size_t> pairs;  // the pairs whose maps mark it
  // Where the rings go, in the files' unit: one hole, or the two too close.
  std::vector<std::int64_t> xs;
  std::vector<std::int64_t> ys;
};

std::vector<Finding> ReportFindings(const DrillReport& report);

// The places to ring on pair index's map: every hole of every finding in it.
struct MapMark {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::size_t finding = 0;  // index into ReportFindings
};
std::vector<MapMark> MapMarks(const std::vector<Finding>& findings, std::size_t index);

}  // namespace quorvane::exporting
