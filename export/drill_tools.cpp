#include "export/drill_tools.h"

#include <algorithm>

#include "host/failure.h"

namespace quorvane::exporting {
namespace {

// The pair's hit i, with the bounds check of an array of HitCount entries.
const ViaHit& HitAt(const LayerPair& pair, std::int32_t i) {
  if (i < 0 || static_cast<std::size_t>(i) >= pair.Hits.size()) {
    throw Failure(err::kSubscript, "Subscript out of range");
  }
  return pair.Hits[static_cast<std::size_t>(i)];
}

bool ReachesATool(double drillSize, bool partialOnly, double sizeLimit) {
  if (!(drillSize > 0)) return false;
  return !partialOnly || !(drillSize > sizeLimit);
}

std::vector<DrillTool> ToolTable(const LayerPair& pair, bool partialOnly, double sizeLimit,
                                 Messages& messages) {
  std::vector<double> sizes;
  for (std::int32_t i = 0; i < pair.HitCount; ++i) {
    const double size = HitAt(pair, i).DrillSize;
    if (!ReachesATool(size, partialOnly, sizeLimit)) continue;
    // A size that could not be added is reported; the next hit goes on.
    AppendToArrayDblIfnew(size, sizes, messages);
  }
  if (sizes.empty()) return {};

  const std::int32_t n = static_cast<std::int32_t>(sizes.size());
  QuickSort(sizes, 0, n - 1);
  std::vector<DrillTool> tools(sizes.size());
  for (std::int32_t k = 0; k < n; ++k) {
    DrillTool& tool = tools[k];
    tool.Size = sizes[k];
    // Counted first so that each tool holds room for its own hits only.
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < pair.HitCount; ++i) count += HitAt(pair, i).DrillSize == tool.Size;
    tool.Hits.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < pair.HitCount; ++i) {
      if (HitAt(pair, i).DrillSize == tool.Size) {
        tool.Hits.push_back(static_cast<std::uint32_t>(i));
        ++tool.HitCount;
      }
    }
  }
  return tools;
}

}  // namespace

bool HasElementsDbl(const std::vector<double>& list) { return !list.empty(); }

bool ContainsDbl(double value, const std::vector<double>& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool AppendToArrayDblIfnew(double value, std::vector<double>& list, Messages& messages) {
  try {
    if (HasElementsDbl(list) && ContainsDbl(value, list)) return true;
    list.push_back(value);
    return true;
  } catch (...) {
    messages.Show(ErrorText(CurrentFailure()) + " in function 'AppendToArrayDblIfnew'.");
    return false;
  }
}

void QuickSort(std::vector<double>& list, std::int32_t lo, std::int32_t hi) {
  if (lo >= hi) return;
  std::sort(list.begin() + lo, list.begin() + hi + 1);
}

void CollectDrillSizes(std::vector<LayerPair>& pairs, std::int16_t partialOnly, double sizeLimit,
                       const Services& services) {
  std::size_t p = 0;
  try {
    for (; p < pairs.size(); ++p) {
      pairs[p].Tools = ToolTable(pairs[p], partialOnly != 0, sizeLimit, services.messages);
    }
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + " in function 'CollectDrillSizes'.");
    for (; p < pairs.size(); ++p) pairs[p].Tools.clear();
  }
}

std::int64_t NoDrillVias(const std::vector<LayerPair>& pairs) {
  std::int64_t vias = 0;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (const ViaHit& hit : pairs[k].Hits) {
      const auto first = static_cast<std::size_t>(std::max(0, hit.StartLayer - 1));
      if (first == k && !(hit.DrillSize > 0)) ++vias;
    }
  }
  return vias;
}

std::string NoDrillText(std::int64_t vias) {
  if (vias <= 0) return std::string();
  if (vias == 1) return "1 via has no drill size and is in no file.";
  return std::to_string(vias) + " vias have no drill size and are in no file.";
}

}  // namespace quorvane::exporting
