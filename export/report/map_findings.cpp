/*
 * Turns the three lists of a report's drill checks into one flat list of findings, each with
 * display text, the pairs it belongs to and the coordinates of its holes. MapMarks then picks from
 * that list what one pair's map has to ring. A mark points back to its finding by position, so the
 * list must keep its order for as long as marks made from it are in use.
 */
#include "export/report/map_findings.h"

#include "export/report/report_checks.h"
#include "export/written_hits.h"

namespace quorvane::exporting {
namespace {

// The pair of a file of the report, by its name.
std::vector<std::size_t> PairOf(const DrillReport& report, const std::string& file) {
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    if (report.pairs[k].fileName == file) return {k};
  }
  // A name that no pair carries gives no index: the finding stays in the list, but no map rings
  // it.
  return {};
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  return text;
}

}  // namespace

std::vector<Finding> ReportFindings(const DrillReport& report) {
  std::vector<Finding> out;
  const DrillChecks& c = report.checks;
  const DrillFormat& format = c.format;
  for (const DoubleHit& d : c.doubleHits) {
    Finding f;
    f.kind = FindingKind::kDoubleHit;
    f.what = "double-hit";
    f.file = d.file;
    f.place = WrittenCoordinate(d.x, d.y, format);
    f.detail = ToolList(d.tools);
    if (!d.viaNames.empty()) f.detail += " (" + Joined(d.viaNames) + ")";
    f.pairs = PairOf(report, d.file);
    f.xs = {d.x};
    f.ys = {d.y};
    out.push_back(std::move(f));
  }
  for (const TooClose& t : c.tooClose) {
    Finding f;
    f.kind = FindingKind::kTooClose;
    f.what = "too-close";
    f.file = t.file;
    f.place = WrittenCoordinate(t.x1, t.y1, format) + " " + WrittenCoordinate(t.x2, t.y2, format);
    f.detail = "edge " + EdgeText(t.edge) + " mm, " + ToolList({t.tool1, t.tool2});
    f.pairs = PairOf(report, t.file);
    f.xs = {t.x1, t.x2};
    f.ys = {t.y1, t.y2};
    out.push_back(std::move(f));
  }
  for (const DeepStack& d : c.deepStacks) {
    Finding f;
    f.kind = FindingKind::kDeepStack;
    f.what = "deep-stack";
    f.place = WrittenCoordinate(d.x, d.y, format);
    f.detail = "depth " + std::to_string(d.depth);
    // A stack covers depth consecutive pairs: firstPair 2 and depth 3 give 2, 3 and 4. Indexes
    // outside the report's pairs are dropped.
    for (std::int32_t k = d.firstPair; k < d.firstPair + d.depth; ++k) {
      if (k >= 0 && static_cast<std::size_t>(k) < report.pairs.size()) {
        f.pairs.push_back(static_cast<std::size_t>(k));
      }
    }
    if (!f.pairs.empty()) f.file = report.pairs[f.pairs.front()].fileName;
    f.xs = {d.x};
    f.ys = {d.y};
    out.push_back(std::move(f));
  }
  return out;
}

std::vector<MapMark> MapMarks(const std::vector<Finding>& findings, std::size_t index) {
  std::vector<MapMark> marks;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const Finding& f = findings[i];
    bool here = false;
    for (std::size_t k : f.pairs) here = here || k == index;
    if (!here) continue;
    // i counts the whole findings list, skipped findings included, so the index still fits that
    // list.
    for (std::size_t h = 0; h < f.xs.size(); ++h) marks.push_back({f.xs[h], f.ys[h], i});
  }
  return marks;
}

}  // namespace quorvane::exporting
