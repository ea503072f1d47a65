#include "export/report/drill_map_gerber.h"

#include "export/report/report_svg.h"

namespace quorvane::exporting {

picture::GerberDrawing DrillMapDrawing(const DrillReport& report, const RunRecord& record,
                                       std::size_t index) {
  return picture::GerberDrawingOf(BoardScaleDrillMap(report, record, index));
}

std::string DrillMapGerber(const DrillReport& report, const RunRecord& record, std::size_t index,
                           const std::string& creationDate) {
  return picture::GerberText(DrillMapDrawing(report, record, index), "Drillmap", creationDate,
                             report.designName);
}

}  // namespace quorvane::exporting
