#pragma once
// A pair's drill drawing as a Gerber file, to load beside the copper layers
// in a board maker's CAM: the pair's drill map picture, the same one the SVG
// map is made from, drawn at board scale with every hit's symbol on its
// drill file's coordinate.

#include <cstddef>
#include <string>

#include "export/report/drill_report.h"
#include "export/report/picture_gerber.h"

namespace quorvane::exporting {

// The drawing of pair index of the record, in strokes.
picture::GerberDrawing DrillMapDrawing(const DrillReport& report, const RunRecord& record,
                                       std::size_t index);

// The Gerber file of that drawing; creationDate is ISO 8601 with the offset.
std::string DrillMapGerber(const DrillReport& report, const RunRecord& record, std::size_t index,
                           const std::string& creationDate);

}  // namespace quorvane::exporting
