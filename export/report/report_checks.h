#pragma once
// The checks and the changes of a report, in each of the report's text
// forms: the text report's sections, the JSON members, and the
// tab-separated lines of --checks. docs/report.md gives their layouts.

#include <cstdint>
#include <string>
#include <vector>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

// "T1,T2": the tools of a double hit.
std::string ToolList(const std::vector<std::int32_t>& tools);

// The findings and changes one per line, tab-separated, for scripts:
// double-hit, too-close, deep-stack, stacks, then added, removed, resized,
// unchanged per file, new-file, gone-file, unreadable; no-earlier-set on a
// first run. docs/report.md gives every line's fields.
std::string ChecksLines(const DrillReport& report);

// The text report's "checks" and "changes" sections, whole lines.
std::string ChecksText(const DrillReport& report);

// The JSON members "checks" and "changes", with their leading comma.
std::string ChecksJson(const DrillReport& report);

}  // namespace quorvane::exporting
