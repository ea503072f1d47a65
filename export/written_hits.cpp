#include "export/written_hits.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <tuple>

#include "export/drill_writer.h"

namespace quorvane::exporting {
namespace {

bool Before(const PlacedHit& a, const PlacedHit& b) {
  return std::tie(a.y, a.x) < std::tie(b.y, b.x);
}

}  // namespace

// Positions that fit 32 bits each (a board of four kilometres) take a radix
// sort on the two packed together: a million-via set has millions of hits,
// and a comparison sort of them was most of the checks' time.
std::vector<PlacedHit> SortedByPosition(const std::vector<WrittenHit>& hits) {
  std::vector<PlacedHit> placed(hits.size());
  bool fits = true;
  constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
  for (std::uint32_t i = 0; i < hits.size(); ++i) {
    placed[i] = {hits[i].y, hits[i].x, i};
    fits =
        fits && hits[i].x >= kLow && hits[i].x <= kHigh && hits[i].y >= kLow && hits[i].y <= kHigh;
  }
  if (!fits) {
    std::stable_sort(placed.begin(), placed.end(), Before);
    return placed;
  }
  auto key = [](const PlacedHit& p) {
    return (static_cast<std::uint64_t>(p.y - kLow) << 32) | static_cast<std::uint64_t>(p.x - kLow);
  };
  std::vector<PlacedHit> other(placed.size());
  constexpr int kBits = 16;
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  std::vector<std::size_t> count(kBuckets);
  for (int shift = 0; shift < 64; shift += kBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const PlacedHit& p : placed) ++count[(key(p) >> shift) & (kBuckets - 1)];
    // A digit that all hits share leaves the order as it is.
    if (!placed.empty() && count[(key(placed[0]) >> shift) & (kBuckets - 1)] == placed.size()) {
      continue;
    }
    std::size_t sum = 0;
    for (std::size_t& c : count) {
      const std::size_t n = c;
      c = sum;
      sum += n;
    }
    for (const PlacedHit& p : placed) other[count[(key(p) >> shift) & (kBuckets - 1)]++] = p;
    placed.swap(other);
  }
  return placed;
}

WrittenFile WrittenHitsOf(const LayerPair& pair, const std::vector<std::string>& sizeTexts,
                          std::string name, const DrillFormat& format) {
  WrittenFile file;
  file.name = std::move(name);
  file.format = format;
  file.tools.reserve(pair.Tools.size());
  std::size_t hitCount = 0;
  for (const DrillTool& tool : pair.Tools) hitCount += static_cast<std::size_t>(tool.HitCount);
  file.hits.reserve(hitCount);
  // The default format's hits take the writer's own rounding, which has no
  // digits to hold them within: most of a large set's time is spent here.
  const bool chosen = !IsDefaultFormat(format);
  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    WrittenTool written;
    written.number = static_cast<std::int32_t>(j + 1);
    written.size = tool.Size;
    if (j < sizeTexts.size()) {
      written.sizeText = sizeTexts[j];
    } else if (chosen) {
      written.sizeText = ChosenToolSizeText(tool.Size, format);
    } else {
      char buffer[32];
      const auto r = std::to_chars(buffer, buffer + sizeof buffer, tool.Size);
      written.sizeText.assign(buffer, r.ptr);
    }
    // The size as the tool line gives it: 10 mils are 0.254 in the file
    // and in the file read back, not the conversion's 0.25400000000000003,
    // and an inch file's 0.0079 is 0.20066 mm, not the 0.2 it was made from.
    double read = 0;
    const std::string& t = written.sizeText;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), read);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size())
      written.size = read * MmPerFileUnit(format);
    file.tools.push_back(std::move(written));
    for (std::int32_t k = 0; k < tool.HitCount; ++k) {
      const ViaHit& hit = ToolHit(pair, tool, static_cast<std::size_t>(k));
      const std::uint32_t via = tool.Hits[static_cast<std::size_t>(k)];
      const auto j32 = static_cast<std::int32_t>(j);
      if (chosen) {
        file.hits.push_back(
            {FileCoordinateUnits(hit.X, format), FileCoordinateUnits(hit.Y, format), j32, via});
      } else {
        file.hits.push_back({CoordinateUnits(hit.X), CoordinateUnits(hit.Y), j32, via});
      }
    }
  }
  return file;
}

std::string WrittenCoordinate(std::int64_t x, std::int64_t y, const DrillFormat& format) {
  return "X" + UnitsText(x, format) + "Y" + UnitsText(y, format);
}

double WrittenMillimetres(std::int64_t units, const DrillFormat& format) {
  return UnitsMm(units, format);
}

}  // namespace quorvane::exporting
