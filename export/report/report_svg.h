#pragma once
// The report's pictures: the stack-up with its layer pairs and via spans,
// and one drill map per pair, as pictures to draw and as SVG text.
// docs/report.md describes the layout; the parts carry ids so that tools
// and tests can find them.

#include <cstddef>
#include <optional>
#include <string>

#include "export/report/drill_report.h"
#include "export/report/picture.h"

namespace quorvane::exporting {

picture::Picture StackupPicture(const DrillReport& report);

// The map of pair index of the record; the report gives the names, the tool
// sizes and the extent that every map shares, and the drill checks' findings
// in the pair, each hole of them ringed. highlight, when given, is the
// finding (an index into ReportFindings) a window has selected: its holes
// get a second, wider ring.
picture::Picture DrillMapPicture(const DrillReport& report, const RunRecord& record,
                                 std::size_t index,
                                 std::optional<std::size_t> highlight = std::nullopt);

// A drill map drawn at board scale (Gerber, DXF) with its frame's corner
// labels reading the board coordinates where the frame itself is drawn:
// the screen's labels give the hits' extent, inside the frame's margin,
// which a CAM user measuring the drawing would take for the frame's own.
picture::Picture BoardScaleDrillMap(const DrillReport& report, const RunRecord& record,
                                    std::size_t index);

std::string StackupSvg(const DrillReport& report);
std::string DrillMapSvg(const DrillReport& report, const RunRecord& record, std::size_t index);

}  // namespace quorvane::exporting
