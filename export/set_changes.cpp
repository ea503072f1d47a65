#include "export/set_changes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "export/drill_format.h"

namespace quorvane::exporting {
namespace {

// What one unit of the last digit of a file in format is, in millimetres.
double StepMm(const DrillFormat& format) {
  return MmPerFileUnit(format) / UnitsPerFileUnit(format);
}

bool SameGrid(const DrillFormat& a, const DrillFormat& b) {
  return a.units == b.units && a.decimalDigits == b.decimalDigits;
}

// The default format writes tool sizes in full; a chosen one rounds them to
// its decimals in its unit.
bool SameSizeRounding(const DrillFormat& a, const DrillFormat& b) {
  const bool fullA = IsDefaultFormat(a);
  const bool fullB = IsDefaultFormat(b);
  return fullA == fullB && (fullA || SameGrid(a, b));
}

// The tool sizes of file as they are compared with other's: as read when
// both files round them alike, else both rounded to the nearest step of the
// coarser rounding, as that file's writer rounded them. 0.2 mm and the
// 0.0079 of an inch file are one drill.
std::vector<double> SizeKeys(const WrittenFile& file, const WrittenFile& other) {
  std::vector<double> keys;
  keys.reserve(file.tools.size());
  if (SameSizeRounding(file.format, other.format)) {
    for (const WrittenTool& t : file.tools) keys.push_back(t.size);
    return keys;
  }
  const DrillFormat* coarse = &file.format;
  if (IsDefaultFormat(file.format) ||
      (!IsDefaultFormat(other.format) && StepMm(other.format) > StepMm(file.format))) {
    coarse = &other.format;
  }
  for (const WrittenTool& t : file.tools) {
    keys.push_back(std::round(t.size / MmPerFileUnit(*coarse) * UnitsPerFileUnit(*coarse)));
  }
  return keys;
}

// floor(t) as a whole number, held within 64 bits.
std::int64_t FloorUnits(double t) {
  constexpr double kLimit = 9223372036854775808.0;
  const double n = std::floor(t);
  if (!(n > -kLimit)) return std::numeric_limits<std::int64_t>::min();
  if (!(n < kLimit)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(n);
}

struct Keyed {
  std::int64_t y;
  std::int64_t x;
  double size;
  std::uint32_t hit;
};

bool ByPlace(const Keyed& p, const Keyed& q) { return std::tie(p.y, p.x) < std::tie(q.y, q.x); }

bool ByPlaceAndSize(const Keyed& p, const Keyed& q) {
  return std::tie(p.y, p.x, p.size) < std::tie(q.y, q.x, q.size);
}

// By place with the files' own radix sort, then by size among the few hits
// of one place. The hits left over after a first round are mostly few, and
// for them the radix sort's tables cost more than a plain sort.
void SortKeyed(std::vector<Keyed>& keyed) {
  constexpr std::size_t kRadixFrom = 1 << 14;
  if (keyed.size() < kRadixFrom) {
    std::sort(keyed.begin(), keyed.end(), ByPlaceAndSize);
    return;
  }
  std::vector<WrittenHit> places(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) places[i] = {keyed[i].x, keyed[i].y, 0, 0};
  const std::vector<PlacedHit> order = SortedByPosition(places);
  std::vector<Keyed> sorted(keyed.size());
  for (std::size_t k = 0; k < order.size(); ++k) sorted[k] = keyed[order[k].hit];
  for (std::size_t from = 0; from < sorted.size();) {
    std::size_t to = from + 1;
    while (to < sorted.size() && !ByPlace(sorted[from], sorted[to])) ++to;
    if (to - from > 1) {
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(from),
                sorted.begin() + static_cast<std::ptrdiff_t>(to), ByPlaceAndSize);
    }
    from = to;
  }
  keyed.swap(sorted);
}

// Two files on different grids, compared on the coarser one. A hole that
// did not move was rounded down onto each grid from one editor position:
// the coarse file has lost the digits that would place it on the fine grid,
// but the fine file's value can be carried onto the coarse one, so only
// there can the two say the same. The fine value was itself rounded down,
// so the position lies anywhere within one fine step above it, and that step
// may reach over a line of the coarse grid: a position on the fine grid
// itself (a metric board in a metric file) is in the cell of the step's
// start, one just below the next coarse line (a mil grid truncated to
// micrometres) in the cell of its end. Each hole of the fine file tries its
// start's cell first, then the others its step touches, and only holes left
// unmatched try the next.
FileChange CompareAcrossGrids(const WrittenFile& before, const WrittenFile& now) {
  const bool beforeFine = StepMm(before.format) < StepMm(now.format);
  const WrittenFile& fine = beforeFine ? before : now;
  const WrittenFile& coarse = beforeFine ? now : before;
  const std::vector<double> fineSizes = SizeKeys(fine, coarse);
  const std::vector<double> coarseSizes = SizeKeys(coarse, fine);
  const double finePerUnit = UnitsPerFileUnit(fine.format);
  const double fineMm = MmPerFileUnit(fine.format);
  const double coarsePerMm = UnitsPerFileUnit(coarse.format) / MmPerFileUnit(coarse.format);
  // The coarse cells of each fine hit's step: where it starts, rounded as
  // the writer rounds; and where it ends, the cell just below that end.
  auto mm = [&](double units) { return units / finePerUnit * fineMm; };
  auto start = [&](std::int64_t u) {
    return FloorUnits(mm(static_cast<double>(u)) * coarsePerMm + 0.0005);
  };
  auto end = [&](std::int64_t u) {
    return FloorUnits(mm(static_cast<double>(u) + 1) * coarsePerMm - 0.0005);
  };
  struct Cells {
    std::int64_t x[2];
    std::int64_t y[2];
  };
  std::vector<Cells> cells;
  cells.reserve(fine.hits.size());
  for (const WrittenHit& h : fine.hits) {
    cells.push_back({{start(h.x), end(h.x)}, {start(h.y), end(h.y)}});
  }
  // The hits still unmatched: the fine ones by index, the coarse ones in
  // their order, sorted once. Each round drops what it matched, so that the
  // rounds after the first cost what is left over.
  std::vector<std::uint32_t> fineLeft(fine.hits.size());
  for (std::uint32_t i = 0; i < fineLeft.size(); ++i) fineLeft[i] = i;
  std::vector<Keyed> coarseLeft;
  coarseLeft.reserve(coarse.hits.size());
  for (std::uint32_t i = 0; i < coarse.hits.size(); ++i) {
    const WrittenHit& h = coarse.hits[i];
    coarseLeft.push_back({h.y, h.x, coarseSizes[static_cast<std::size_t>(h.tool)], i});
  }
  SortKeyed(coarseLeft);
  std::vector<bool> fineUsed(fine.hits.size(), false);
  std::vector<bool> coarseUsed(coarse.hits.size(), false);
  std::vector<Keyed> a;
  // One round of matching, the fine hits in their cells xi, yi; returns the
  // pairs made. A fine hit whose cells here are those of the phase's first
  // round found no partner there and cannot find one now.
  auto round = [&](int xi, int yi, bool first, bool withSize) {
    a.clear();
    for (const std::uint32_t i : fineLeft) {
      const Cells& c = cells[i];
      if (!first && c.x[xi] == c.x[0] && c.y[yi] == c.y[0]) continue;
      a.push_back({c.y[yi], c.x[xi], fineSizes[static_cast<std::size_t>(fine.hits[i].tool)], i});
    }
    if (a.empty() || coarseLeft.empty()) return std::int64_t{0};
    SortKeyed(a);
    auto less = [&](const Keyed& p, const Keyed& q) {
      return withSize ? ByPlaceAndSize(p, q) : ByPlace(p, q);
    };
    const std::vector<Keyed>& b = coarseLeft;
    std::int64_t made = 0;
    for (std::size_t i = 0, j = 0; i < a.size() && j < b.size();) {
      if (less(a[i], b[j])) {
        ++i;
      } else if (less(b[j], a[i])) {
        ++j;
      } else {
        fineUsed[a[i++].hit] = true;
        coarseUsed[b[j++].hit] = true;
        ++made;
      }
    }
    std::erase_if(fineLeft, [&](std::uint32_t i) { return fineUsed[i]; });
    std::erase_if(coarseLeft, [&](const Keyed& k) { return coarseUsed[k.hit]; });
    return made;
  };
  static constexpr int kCells[][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 0}};
  FileChange change;
  change.file = now.name;
  for (const auto& c : kCells) change.unchanged += round(c[0], c[1], &c == kCells, true);
  for (const auto& c : kCells) change.resized += round(c[0], c[1], &c == kCells, false);
  const std::int64_t matched = change.unchanged + change.resized;
  change.removed = static_cast<std::int64_t>(before.hits.size()) - matched;
  change.added = static_cast<std::int64_t>(now.hits.size()) - matched;
  return change;
}

}  // namespace

FileChange CompareFiles(const WrittenFile& before, const WrittenFile& now) {
  if (!SameGrid(before.format, now.format)) return CompareAcrossGrids(before, now);
  const std::vector<double> beforeSizes = SizeKeys(before, now);
  const std::vector<double> nowSizes = SizeKeys(now, before);
  FileChange change;
  change.file = now.name;
  const std::vector<PlacedHit> a = SortedByPosition(before.hits);
  const std::vector<PlacedHit> b = SortedByPosition(now.hits);
  auto less = [](const PlacedHit& p, const PlacedHit& q) {
    return std::tie(p.y, p.x) < std::tie(q.y, q.x);
  };
  // The sizes of the hits of one position, sorted; most positions have one.
  std::vector<double> oldSizes;
  std::vector<double> newSizes;
  auto sizes = [](const WrittenFile& file, const std::vector<double>& keys,
                  const std::vector<PlacedHit>& sorted, std::size_t from, std::size_t to,
                  std::vector<double>& out) {
    out.clear();
    for (std::size_t k = from; k < to; ++k) {
      out.push_back(keys[static_cast<std::size_t>(file.hits[sorted[k].hit].tool)]);
    }
    std::sort(out.begin(), out.end());
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && less(a[i], b[j]))) {
      ++change.removed;
      ++i;
      continue;
    }
    if (i == a.size() || less(b[j], a[i])) {
      ++change.added;
      ++j;
      continue;
    }
    // One coordinate in both: its sizes matched first.
    std::size_t iEnd = i + 1;
    while (iEnd < a.size() && !less(a[i], a[iEnd])) ++iEnd;
    std::size_t jEnd = j + 1;
    while (jEnd < b.size() && !less(b[j], b[jEnd])) ++jEnd;
    sizes(before, beforeSizes, a, i, iEnd, oldSizes);
    sizes(now, nowSizes, b, j, jEnd, newSizes);
    std::int64_t same = 0;
    for (std::size_t p = 0, q = 0; p < oldSizes.size() && q < newSizes.size();) {
      if (oldSizes[p] < newSizes[q]) {
        ++p;
      } else if (newSizes[q] < oldSizes[p]) {
        ++q;
      } else {
        ++same;
        ++p;
        ++q;
      }
    }
    const std::int64_t oldLeft = static_cast<std::int64_t>(oldSizes.size()) - same;
    const std::int64_t newLeft = static_cast<std::int64_t>(newSizes.size()) - same;
    const std::int64_t resized = std::min(oldLeft, newLeft);
    change.unchanged += same;
    change.resized += resized;
    change.removed += oldLeft - resized;
    change.added += newLeft - resized;
    i = iEnd;
    j = jEnd;
  }
  return change;
}

SetComparer::SetComparer(EarlierSet earlier)
    : earlier_(std::move(earlier)), met_(earlier_.files.size(), false) {
  changes_.earlierSet = earlier_.Any();
  changes_.unreadable = earlier_.unreadable;
}

void SetComparer::AddFile(const WrittenFile& now) {
  if (!changes_.earlierSet) return;
  for (std::size_t k = 0; k < earlier_.files.size(); ++k) {
    if (earlier_.files[k].name != now.name) continue;
    met_[k] = true;
    changes_.files.push_back(CompareFiles(earlier_.files[k], now));
    return;
  }
  // An unreadable file of this name was there: neither new nor compared.
  if (std::find(earlier_.unreadable.begin(), earlier_.unreadable.end(), now.name) !=
      earlier_.unreadable.end()) {
    return;
  }
  changes_.newFiles.push_back(now.name);
}

SetChanges SetComparer::Finish() {
  for (std::size_t k = 0; k < earlier_.files.size(); ++k) {
    if (!met_[k]) changes_.goneFiles.push_back(earlier_.files[k].name);
  }
  return std::move(changes_);
}

}  // namespace quorvane::exporting
