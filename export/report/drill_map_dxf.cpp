#include "export/report/drill_map_dxf.h"

#include "export/report/picture_dxf.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {

std::string DrillMapDxf(const DrillReport& report, const RunRecord& record, std::size_t index) {
  // The map's groups: its hits and its legend; the frame and the labels
  // are what is left.
  static const std::vector<picture::DxfGroupLayer> kGroups = {{"hits", picture::kDxfSymbolLayer},
                                                              {"legend", picture::kDxfLegendLayer}};
  return picture::DxfText(BoardScaleDrillMap(report, record, index), kGroups);
}

}  // namespace quorvane::exporting
