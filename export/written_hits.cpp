#include "export/written_hits.h"

#include <charconv>

#include "export/drill_writer.h"

namespace quorvane::exporting {

WrittenFile WrittenHitsOf(const LayerPair& pair, const std::vector<std::string>& sizeTexts,
                          std::string name) {
  WrittenFile file;
  file.name = std::move(name);
  file.tools.reserve(pair.Tools.size());
  std::size_t hitCount = 0;
  for (const DrillTool& tool : pair.Tools) hitCount += static_cast<std::size_t>(tool.HitCount);
  file.hits.reserve(hitCount);
  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    WrittenTool written;
    written.number = static_cast<std::int32_t>(j + 1);
    written.size = tool.Size;
    if (j < sizeTexts.size()) {
      written.sizeText = sizeTexts[j];
    } else {
      char buffer[32];
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, tool.Size);
      written.sizeText.assign(buffer, r.ptr);
    }
    file.tools.push_back(std::move(written));
    for (std::int32_t k = 0; k < tool.HitCount; ++k) {
      const ViaHit& hit = ToolHit(pair, tool, static_cast<std::size_t>(k));
      file.hits.push_back({CoordinateUnits(hit.X), CoordinateUnits(hit.Y),
                           static_cast<std::int32_t>(j), tool.Hits[static_cast<std::size_t>(k)]});
    }
  }
  return file;
}

std::string WrittenCoordinate(std::int64_t x, std::int64_t y) {
  return "X" + std::to_string(x) + "Y" + std::to_string(y);
}

double WrittenMillimetres(std::int64_t units) {
  return static_cast<double>(units) * kMillimetresPerCoordinateUnit;
}

}  // namespace quorvane::exporting
