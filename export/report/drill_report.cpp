#include "export/report/drill_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

namespace quorvane::exporting {
namespace {

// The pairs a via of this span crosses on a design with pairCount pairs, by
// the same strict test the table was built with: first..last, empty when
// last < first.
std::pair<std::int32_t, std::int32_t> PairRange(std::int32_t start, std::int32_t end,
                                                std::int32_t pairCount) {
  const std::int32_t first = std::max(0, start - 1);
  const std::int32_t last = std::min(pairCount - 1, end - 2);
  return {first, last};
}

std::string LastPart(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string NameOf(const std::vector<std::string>& names, std::int32_t layer) {
  if (layer < 1 || static_cast<std::size_t>(layer) > names.size()) return std::string();
  return names[static_cast<std::size_t>(layer - 1)];
}

void Widen(ReportExtent& extent, double x, double y) {
  if (extent.empty) {
    extent = {false, x, y, x, y};
    return;
  }
  extent.minX = std::min(extent.minX, x);
  extent.minY = std::min(extent.minY, y);
  extent.maxX = std::max(extent.maxX, x);
  extent.maxY = std::max(extent.maxY, y);
}

}  // namespace

std::string PairStem(std::size_t index) {
  return std::to_string(index + 1) + "-" + std::to_string(index + 2);
}

const char* OmitReasonKey(OmitReason reason) {
  switch (reason) {
    case OmitReason::kNoDrill:
      return "no-drill";
    case OmitReason::kOverLimit:
      return "over-limit";
    case OmitReason::kInNoPair:
      return "in-no-pair";
  }
  return "unknown";
}

const char* OmitReasonText(OmitReason reason) {
  switch (reason) {
    case OmitReason::kNoDrill:
      return "drill size 0 or less: nothing to drill";
    case OmitReason::kOverLimit:
      return "drill size above the partial-only limit";
    case OmitReason::kInNoPair:
      return "its span crosses no layer pair of the design";
  }
  return "unknown";
}

std::string NumberText(double value) {
  char buffer[64];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

std::string IsoUtc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const sys_seconds seconds = floor<std::chrono::seconds>(time);
  const sys_days day = floor<days>(seconds);
  const year_month_day ymd{day};
  const hh_mm_ss<std::chrono::seconds> clock{seconds - day};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()));
  return buffer;
}

DrillReport BuildDrillReport(const RunRecord& record) {
  DrillReport report;
  report.designName = record.designName;
  report.designFolder = record.designFolder;
  report.layerNames = record.layerNames;
  report.options = record.options;
  report.date = IsoUtc(record.startedAt);
  report.staleFiles = record.staleFiles;
  report.viasRead = record.viasRead;
  report.jobFile = LastPart(record.jobFile);
  report.dryRun = record.dryRun;
  report.checked = record.checked;
  report.checks = record.checks;
  report.changes = record.changes;

  const std::int32_t pairCount = static_cast<std::int32_t>(record.pairs.size());
  report.pairs.reserve(record.pairs.size());

  // Each via is counted once, in the first pair it crosses; its span then
  // says which other pairs hold it. Spans within the layers are counted in a
  // flat table, since this runs once per via of the design; any other span
  // (a layer number the design does not have) in a map.
  const std::int32_t layers = pairCount + 1;
  std::vector<std::int64_t> flat(static_cast<std::size_t>(layers + 1) * (layers + 1), 0);
  std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> odd;
  auto countSpan = [&](std::int32_t start, std::int32_t end) {
    if (start >= 0 && start <= layers && end >= 0 && end <= layers) {
      ++flat[static_cast<std::size_t>(start) * (layers + 1) + end];
    } else {
      ++odd[{start, end}];
    }
  };
  ReportOmission noDrill{OmitReason::kNoDrill, 0, 0};
  ReportOmission overLimit{OmitReason::kOverLimit, 0, 0};
  const RunOptions& options = record.options;

  for (std::int32_t k = 0; k < pairCount; ++k) {
    const LayerPair& pair = record.pairs[static_cast<std::size_t>(k)];
    ReportPair row;
    row.topLayer = k + 1;
    row.bottomLayer = k + 2;
    row.stem = PairStem(static_cast<std::size_t>(k));
    row.topName = NameOf(record.layerNames, row.topLayer);
    row.bottomName = NameOf(record.layerNames, row.bottomLayer);
    if (static_cast<std::size_t>(k) < record.fileNames.size()) {
      row.path = record.fileNames[static_cast<std::size_t>(k)];
      row.fileName = LastPart(row.path);
    }
    row.written = static_cast<std::size_t>(k) < record.filesWritten;
    row.crossings = pair.HitCount;
    const std::vector<std::string>* texts =
        static_cast<std::size_t>(k) < record.toolSizeTexts.size()
            ? &record.toolSizeTexts[static_cast<std::size_t>(k)]
            : nullptr;
    for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
      const DrillTool& tool = pair.Tools[j];
      ReportTool t;
      t.number = static_cast<std::int32_t>(j + 1);
      t.size = tool.Size;
      t.sizeText = texts && j < texts->size() ? (*texts)[j] : NumberText(tool.Size);
      t.hits = tool.HitCount;
      row.hits += t.hits;
      row.tools.push_back(std::move(t));
    }
    // Checking only, the totals tell what the set would hold.
    if (row.written || record.dryRun) report.totals.fileHits += row.hits;

    for (const ViaHit& hit : pair.Hits) {
      // Only the via's first pair looks at it any further; every via has
      // the same position in all its pairs, so the extent needs no more.
      if (std::max(0, hit.StartLayer - 1) != k) continue;
      const std::int32_t last = std::min(pairCount - 1, hit.EndLayer - 2);
      const std::int32_t first = k;
      Widen(report.extent, hit.X, hit.Y);
      countSpan(hit.StartLayer, hit.EndLayer);
      const std::int64_t crossed = std::max(0, last - first + 1);
      // The same order of tests as the tool tables make.
      if (!(hit.DrillSize > 0)) {
        ++noDrill.vias;
        noDrill.hits += crossed;
      } else if (options.partialOnly && hit.DrillSize > options.sizeLimit) {
        ++overLimit.vias;
        overLimit.hits += crossed;
      }
    }
    report.pairs.push_back(std::move(row));
  }

  for (std::int32_t start = 0; start <= layers; ++start) {
    for (std::int32_t end = 0; end <= layers; ++end) {
      const std::int64_t vias = flat[static_cast<std::size_t>(start) * (layers + 1) + end];
      if (vias > 0) odd[{start, end}] = vias;
    }
  }
  for (const auto& [key, vias] : odd) {
    ReportSpan span;
    span.startLayer = key.first;
    span.endLayer = key.second;
    span.vias = vias;
    const auto [first, last] = PairRange(key.first, key.second, pairCount);
    for (std::int32_t k = first; k <= last; ++k) span.pairs.push_back(k);
    report.totals.vias += span.vias;
    report.totals.viaCrossings += span.vias * static_cast<std::int64_t>(span.pairs.size());
    report.spans.push_back(std::move(span));
  }

  if (noDrill.vias > 0) report.omitted.push_back(noDrill);
  if (overLimit.vias > 0) report.omitted.push_back(overLimit);
  if (record.viasRead > report.totals.vias) {
    report.omitted.push_back({OmitReason::kInNoPair, record.viasRead - report.totals.vias, 0});
  }
  report.totals.agree = report.totals.fileHits == report.totals.viaCrossings;
  return report;
}

ReportExtent MapFrame(ReportExtent e) {
  if (e.empty) e = {false, 0, 0, 0, 0};
  if (e.maxX - e.minX < 1) {
    const double c = (e.minX + e.maxX) / 2;
    e.minX = c - 0.5;
    e.maxX = c + 0.5;
  }
  if (e.maxY - e.minY < 1) {
    const double c = (e.minY + e.maxY) / 2;
    e.minY = c - 0.5;
    e.maxY = c + 0.5;
  }
  return e;
}

}  // namespace quorvane::exporting
