#pragma once
// A pair's drill drawing as a DXF file, for the mechanical engineer's CAD:
// the drill map picture the SVG and Gerber maps are made from, at board
// scale in millimetres, frame, symbols, text and legend each on its layer.

#include <cstddef>
#include <string>

#include "export/report/drill_report.h"

namespace quorvane::exporting {

std::string DrillMapDxf(const DrillReport& report, const RunRecord& record, std::size_t index);

}  // namespace quorvane::exporting
