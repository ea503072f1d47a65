#include "export/drill_checks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

struct Cell {
  std::int64_t cx;
  std::int64_t cy;
  std::uint32_t hit;
  bool operator<(const Cell& o) const { return std::tie(cx, cy) < std::tie(o.cx, o.cy); }
};

// Hits of one file closer than the minimum, found cell by cell: the cells
// are as wide as the largest centre distance that can still be too close,
// so each hit needs only its own cell and the neighbours'.
void FindTooClose(const WrittenFile& file, double minSpacing, std::vector<TooClose>& out) {
  if (!(minSpacing > 0) || file.hits.size() < 2) return;
  double largest = 0;
  for (const WrittenTool& t : file.tools) largest = std::max(largest, t.size);
  const double reachMm = largest + minSpacing;
  const double units = std::ceil(reachMm / WrittenMillimetres(1));
  if (!(units >= 1) || units > 1e15) return;
  const auto cellUnits = static_cast<std::int64_t>(units);

  std::vector<Cell> cells;
  cells.reserve(file.hits.size());
  for (std::uint32_t i = 0; i < file.hits.size(); ++i) {
    const WrittenHit& h = file.hits[i];
    cells.push_back({FloorDiv(h.x, cellUnits), FloorDiv(h.y, cellUnits), i});
  }
  std::sort(cells.begin(), cells.end());
  // The start of each distinct cell in cells, and one past the last.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i == 0 || cells[i - 1] < cells[i]) starts.push_back(i);
  }
  starts.push_back(cells.size());

  const std::size_t firstFinding = out.size();
  auto test = [&](std::uint32_t a, std::uint32_t b) {
    const WrittenHit& p = file.hits[a];
    const WrittenHit& q = file.hits[b];
    if (p.x == q.x && p.y == q.y) return;  // a double hit, told as such
    const double dx = WrittenMillimetres(q.x - p.x);
    const double dy = WrittenMillimetres(q.y - p.y);
    const double radii = (file.tools[static_cast<std::size_t>(p.tool)].size +
                          file.tools[static_cast<std::size_t>(q.tool)].size) /
                         2;
    const double reach = radii + minSpacing;
    if (dx * dx + dy * dy >= reach * reach) return;
    const double edge = std::sqrt(dx * dx + dy * dy) - radii;
    if (edge >= minSpacing - kEdgeTolerance) return;
    const bool swap = std::tie(q.x, q.y) < std::tie(p.x, p.y);
    const WrittenHit& first = swap ? q : p;
    const WrittenHit& second = swap ? p : q;
    out.push_back({file.name, first.x, first.y, second.x, second.y,
                   file.tools[static_cast<std::size_t>(first.tool)].number,
                   file.tools[static_cast<std::size_t>(second.tool)].number, edge});
  };
  // The cell itself, and the neighbours after it, so each pair is met once.
  constexpr std::int64_t kNeighbours[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
  for (std::size_t c = 0; c + 1 < starts.size(); ++c) {
    const std::size_t from = starts[c];
    const std::size_t to = starts[c + 1];
    for (std::size_t i = from; i < to; ++i) {
      for (std::size_t j = i + 1; j < to; ++j) test(cells[i].hit, cells[j].hit);
    }
    for (const auto& d : kNeighbours) {
      const Cell key{cells[from].cx + d[0], cells[from].cy + d[1], 0};
      const auto at = std::lower_bound(cells.begin(), cells.end(), key);
      if (at == cells.end() || key < *at) continue;
      for (auto other = at; other != cells.end() && !(key < *other); ++other) {
        for (std::size_t i = from; i < to; ++i) test(cells[i].hit, other->hit);
      }
    }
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
  const std::vector<WrittenHit>& hits = file.hits;
  std::vector<std::uint32_t> order(hits.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // By position, the file's order kept among the hits of one position.
  std::stable_sort(order.begin(), order.end(), [&hits](std::uint32_t a, std::uint32_t b) {
    return std::tie(hits[a].x, hits[a].y) < std::tie(hits[b].x, hits[b].y);
  });

  std::vector<Position> current;
  current.reserve(order.size());
  std::size_t before = 0;  // the next of previous_ not yet met
  for (std::size_t i = 0; i < order.size();) {
    const WrittenHit& h = hits[order[i]];
    std::size_t end = i + 1;
    while (end < order.size() && hits[order[end]].x == h.x && hits[order[end]].y == h.y) ++end;
    if (end - i > 1) {
      DoubleHit found{file.name, h.x, h.y, {}, {}};
      for (std::size_t k = i; k < end; ++k) {
        const WrittenHit& same = hits[order[k]];
        found.tools.push_back(file.tools[static_cast<std::size_t>(same.tool)].number);
        if (pair && same.via < pair->Hits.size()) {
          found.viaNames.push_back(pair->Hits[same.via].Name.str());
        }
      }
      checks_.doubleHits.push_back(std::move(found));
    }
    // The stacks: previous_ is sorted the same way, so one pass joins them.
    while (before < previous_.size() &&
           std::tie(previous_[before].x, previous_[before].y) < std::tie(h.x, h.y)) {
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

  FindTooClose(file, checks_.limits.minHoleSpacing, checks_.tooClose);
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
