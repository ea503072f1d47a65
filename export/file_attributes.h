#pragma once
// The file attributes a fabricator's CAM reads to learn what a drill file
// drills, who wrote it and when, without guessing from the file name. They
// go into the drill files as comment lines, so that readers which do not
// know them skip them, and into the job file as JSON.

#include <chrono>
#include <cstddef>
#include <string>

#include "quorvane_version.h"

namespace quorvane::exporting {

// The program's version as the window title and the attributes carry it.
inline constexpr const char* kSoftwareVersion = QUORVANE_VERSION;

// What every file of one run shares.
struct RunAttributes {
  std::string creationDate;  // ISO 8601 with the offset: 2026-12-25T13:04:30+01:00
  std::string designName;
  // The design's full file name, which the job file's project comes from.
  std::string designFile = {};
};

// "Plated,<start>,<end>,<type>" of pair index of a design with pairCount
// pairs: PTH for the only pair of a two-layer board, Blind for a pair on the
// top or bottom layer, Buried for one inside.
std::string PairFileFunction(std::size_t index, std::size_t pairCount);

// "Blind", "Buried" or "PTH" alone, as the job file's readers want it too.
std::string PairSpanType(std::size_t index, std::size_t pairCount);

// A text as one attribute field: the characters that would end the field,
// the attribute or the line (',' '*' '%' '\' and control characters) as
// \uXXXX escapes; everything else as it is.
std::string AttributeField(const std::string& text);

// The attribute lines of pair index's drill file, each "; #@! TF...." and
// CR LF, in the order they go after M48.
std::string DrillAttributeLines(const RunAttributes& run, std::size_t index, std::size_t pairCount);

// ISO 8601 at the given offset east of UTC, seconds precision:
// 2026-12-25T13:04:30+01:00.
std::string IsoWithOffset(std::chrono::system_clock::time_point time, int offsetMinutes);

// The offset of this machine's local time from UTC at time, in minutes east.
int LocalOffsetMinutes(std::chrono::system_clock::time_point time);

}  // namespace quorvane::exporting
