#include "export/drill_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <tuple>

namespace quorvane::exporting {
namespace {

// Computed edges carry the noise of the sizes' binary form; an edge that is
// the minimum to a millionth of a millimetre is the minimum.
constexpr double kEdgeTolerance = 1e-6;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Hits of one file closer than the minimum, found band by band: the bands
// are as high as the largest centre distance that can still be too close,
// so a hit needs only its own band and the one above, each swept in x
// within that same reach.
void FindTooClose(const WrittenFile& file, const std::vector<PlacedHit>& sorted, double minSpacing,
                  std::vector<TooClose>& out) {
  if (!(minSpacing > 0) || sorted.size() < 2) return;
  double largest = 0;
  for (const WrittenTool& t : file.tools) largest = std::max(largest, t.size);
  // Distances in millimetres from the grid the file gives, made the way
  // WrittenMillimetres makes them but without asking the format per hit.
  const double perUnit = UnitsPerFileUnit(file.format);
  const double mmPerUnit = MmPerFileUnit(file.format);
  auto mm = [&](std::int64_t units) { return static_cast<double>(units) / perUnit * mmPerUnit; };
  const double units = std::ceil((largest + minSpacing) / mm(1));
  if (!(units >= 1) || units > 1e15) return;
  const auto reach = static_cast<std::int64_t>(units);

  const std::size_t firstFinding = out.size();
  auto test = [&](const PlacedHit& a, const PlacedHit& b) {
    const WrittenHit& p = file.hits[a.hit];
    const WrittenHit& q = file.hits[b.hit];
    if (p.x == q.x && p.y == q.y) return;  // a double hit, told as such
    const double dx = mm(q.x - p.x);
    const double dy = mm(q.y - p.y);
    const double radii = (file.tools[static_cast<std::size_t>(p.tool)].size +
                          file.tools[static_cast<std::size_t>(q.tool)].size) /
                         2;
    const double within = radii + minSpacing;
    if (dx * dx + dy * dy >= within * within) return;
    const double edge = std::sqrt(dx * dx + dy * dy) - radii;
    if (edge >= minSpacing - kEdgeTolerance) return;
    const bool swap = std::tie(q.x, q.y) < std::tie(p.x, p.y);
    const WrittenHit& first = swap ? q : p;
    const WrittenHit& second = swap ? p : q;
    out.push_back({file.name, first.x, first.y, second.x, second.y,
                   file.tools[static_cast<std::size_t>(first.tool)].number,
                   file.tools[static_cast<std::size_t>(second.tool)].number, edge});
  };
  auto byX = [](const PlacedHit& a, const PlacedHit& b) {
    return std::tie(a.x, a.y) < std::tie(b.x, b.y);
  };

  std::vector<PlacedHit> band;
  std::vector<PlacedHit> above;  // the band before, when it is the neighbour
  std::int64_t aboveIndex = 0;
  bool haveAbove = false;
  for (std::size_t from = 0; from < sorted.size();) {
    const std::int64_t index = FloorDiv(sorted[from].y, reach);
    std::size_t to = from + 1;
    while (to < sorted.size() && FloorDiv(sorted[to].y, reach) == index) ++to;
    band.assign(sorted.begin() + static_cast<std::ptrdiff_t>(from),
                sorted.begin() + static_cast<std::ptrdiff_t>(to));
    std::sort(band.begin(), band.end(), byX);
    const bool neighbour = haveAbove && aboveIndex == index - 1;
    std::size_t window = 0;  // the first of above that may still be in reach
    for (std::size_t i = 0; i < band.size(); ++i) {
      for (std::size_t j = i + 1; j < band.size() && band[j].x - band[i].x < reach; ++j) {
        test(band[i], band[j]);
      }
      if (!neighbour) continue;
      while (window < above.size() && above[window].x <= band[i].x - reach) ++window;
      for (std::size_t j = window; j < above.size() && above[j].x < band[i].x + reach; ++j) {
        test(above[j], band[i]);
      }
    }
    above.swap(band);
    aboveIndex = index;
    haveAbove = true;
    from = to;
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(firstFinding), out.end(),
            [](const TooClose& a, const TooClose& b) {
              return std::tie(a.x1, a.y1, a.x2, a.y2, a.tool1, a.tool2) <
                     std::tie(b.x1, b.y1, b.x2, b.y2, b.tool1, b.tool2);
            });
}

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

DrillChecker::DrillChecker(const CheckLimits& limits) { checks_.limits = limits; }

void DrillChecker::EndStack(const Position& p, std::int32_t lastPair) {
  const auto depth = static_cast<std::size_t>(p.run);
  if (checks_.stacks.size() <= depth) checks_.stacks.resize(depth + 1, 0);
  ++checks_.stacks[depth];
  if (checks_.limits.maxStack > 0 && p.run > checks_.limits.maxStack) {
    checks_.deepStacks.push_back({p.run, p.x, p.y, lastPair - p.run + 1});
  }
}

void DrillChecker::AddFile(const WrittenFile& file, const LayerPair* pair) {
  checks_.format = file.format;
  const std::vector<PlacedHit> sorted = SortedByPosition(file.hits);
  std::vector<Position> current;
  current.reserve(sorted.size());
  std::size_t before = 0;  // the next of previous_ not yet met
  auto earlier = [](const Position& p, const PlacedHit& h) {
    return std::tie(p.y, p.x) < std::tie(h.y, h.x);
  };
  for (std::size_t i = 0; i < sorted.size();) {
    const PlacedHit& h = sorted[i];
    std::size_t end = i + 1;
    while (end < sorted.size() && sorted[end].x == h.x && sorted[end].y == h.y) ++end;
    if (end - i > 1) {
      DoubleHit found{file.name, h.x, h.y, {}, {}};
      for (std::size_t k = i; k < end; ++k) {
        const WrittenHit& same = file.hits[sorted[k].hit];
        found.tools.push_back(file.tools[static_cast<std::size_t>(same.tool)].number);
        if (pair && same.via < pair->Hits.size()) {
          found.viaNames.push_back(pair->Hits[same.via].Name.str());
        }
      }
      checks_.doubleHits.push_back(std::move(found));
    }
    // The stacks: previous_ is sorted the same way, so one pass joins them.
    while (before < previous_.size() && earlier(previous_[before], h)) {
      EndStack(previous_[before++], pairIndex_ - 1);
    }
    std::int32_t run = 1;
    if (before < previous_.size() && previous_[before].x == h.x && previous_[before].y == h.y) {
      run = previous_[before++].run + 1;
    }
    current.push_back({h.x, h.y, run});
    i = end;
  }
  while (before < previous_.size()) EndStack(previous_[before++], pairIndex_ - 1);
  previous_ = std::move(current);

  FindTooClose(file, sorted, checks_.limits.minHoleSpacing, checks_.tooClose);
  ++pairIndex_;
}

DrillChecks DrillChecker::Finish() {
  for (const Position& p : previous_) EndStack(p, pairIndex_ - 1);
  previous_.clear();
  std::sort(checks_.deepStacks.begin(), checks_.deepStacks.end(),
            [](const DeepStack& a, const DeepStack& b) {
              return std::tie(b.depth, a.x, a.y, a.firstPair) <
                     std::tie(a.depth, b.x, b.y, b.firstPair);
            });
  return std::move(checks_);
}

std::string FindingsSentence(const DrillChecks& checks) {
  std::vector<std::string> parts;
  if (!checks.doubleHits.empty()) {
    parts.push_back(Counted(checks.doubleHits.size(), "double hit", "double hits"));
  }
  if (!checks.tooClose.empty()) {
    parts.push_back(Counted(checks.tooClose.size(), "hole too close", "holes too close"));
  }
  if (!checks.deepStacks.empty()) {
    parts.push_back(Counted(checks.deepStacks.size(), "stack deeper than ", "stacks deeper than ") +
                    std::to_string(checks.limits.maxStack));
  }
  if (parts.empty()) return std::string();
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text + ": see the report.";
}

std::string EdgeText(double millimetres) {
  // Whole micrometres, so that 0.1 - 0.2 reads -0.1, not its binary noise.
  const double rounded = std::round(millimetres * 1000) / 1000;
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, rounded == 0 ? 0.0 : rounded,
                               std::chars_format::fixed, 3);
  std::string text(buffer, r.ptr);
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace quorvane::exporting
