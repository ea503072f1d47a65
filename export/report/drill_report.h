#pragma once
// The report of one export run: what each file holds, which via spans the
// design uses, what reached no file and why, and the totals that check it.
// Built from the run's record alone.

#include <cstdint>
#include <string>
#include <vector>

#include "export/drill_checks.h"
#include "export/run_record.h"
#include "export/set_changes.h"

namespace quorvane::exporting {

struct ReportTool {
  std::int32_t number = 0;  // T<number> in the file
  std::string sizeText;     // the text after "C", as written
  double size = 0;
  std::int64_t hits = 0;
};

struct ReportPair {
  std::int32_t topLayer = 0;  // the pair's two electrical layers
  std::int32_t bottomLayer = 0;
  std::string stem;  // "1-2"
  std::string topName;
  std::string bottomName;
  std::string path;      // as written
  std::string fileName;  // its last part
  bool written = false;
  std::int64_t hits = 0;       // hits in the file: the sum of its tools' hits
  std::int64_t crossings = 0;  // vias crossing the pair, in a file or not
  std::vector<ReportTool> tools;
};

struct ReportSpan {
  std::int32_t startLayer = 0;
  std::int32_t endLayer = 0;
  std::int64_t vias = 0;
  std::vector<std::int32_t> pairs;  // indexes of the pairs it was split into
};

enum class OmitReason {
  kNoDrill,    // drill size 0 or less: a pad with nothing to drill
  kOverLimit,  // partial-only on and the drill size above the limit
  kInNoPair,   // the span crosses no pair of the design (e.g. start not below end)
};

struct ReportOmission {
  OmitReason reason = OmitReason::kNoDrill;
  std::int64_t vias = 0;
  std::int64_t hits = 0;  // the pair crossings those vias would have given
};

struct ReportTotals {
  std::int64_t fileHits = 0;      // the sum of the hits of the written files
  std::int64_t viaCrossings = 0;  // each via times the pairs it crosses
  std::int64_t vias = 0;          // vias in at least one pair
  bool agree = true;              // fileHits == viaCrossings
};

// The rectangle of every hit of every pair, after offsets; the drill maps
// share it so that they lie on top of each other.
struct ReportExtent {
  bool empty = true;
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
};

// The frame every drill map of the run shares, whatever it is drawn as: the
// extent of all hits, at least a millimetre each way, so that a point or a
// line of hits still gets one. Never empty.
ReportExtent MapFrame(ReportExtent extent);

struct DrillReport {
  std::string designName;
  std::string designFolder;
  std::vector<std::string> layerNames;
  RunOptions options;
  std::string date;  // ISO 8601, UTC: 2026-12-22T07:30:12Z
  std::vector<ReportPair> pairs;
  std::vector<ReportSpan> spans;        // by start layer, then end layer
  std::vector<ReportOmission> omitted;  // only reasons that occurred; in-no-pair only when known
  ReportTotals totals;
  std::int64_t viasRead = -1;  // as the record has it
  std::vector<std::string> staleFiles;
  ReportExtent extent;
  std::string jobFile;  // the job file's name when one was written
  bool dryRun = false;  // check only: no file was written
  // The checks of the files and the changes against the set they replace;
  // both empty when checked is false.
  bool checked = false;
  DrillChecks checks;
  SetChanges changes;
};

DrillReport BuildDrillReport(const RunRecord& record);

// "1-2", "2-3", ...: a pair index as the file names carry it.
std::string PairStem(std::size_t index);

// The words the text report, the JSON and the window use for a reason.
const char* OmitReasonKey(OmitReason reason);   // "no-drill", "over-limit", "in-no-pair"
const char* OmitReasonText(OmitReason reason);  // a sentence for people

// The shortest text that reads back as the same double; "." always.
std::string NumberText(double value);

// ISO 8601 in UTC, seconds precision.
std::string IsoUtc(std::chrono::system_clock::time_point time);

}  // namespace quorvane::exporting
