#pragma once
// The report's pictures as SVG text: the stack-up with its layer pairs and
// via spans, and one drill map per pair. docs/report.md describes the
// layout; the elements carry ids so that tools and tests can find them.

#include <cstddef>
#include <string>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

std::string StackupSvg(const DrillReport& report);

// The map of pair index of the record; the report gives the names, the tool
// sizes and the extent that every map shares.
std::string DrillMapSvg(const DrillReport& report, const RunRecord& record, std::size_t index);

}  // namespace quorvane::exporting
