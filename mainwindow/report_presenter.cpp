#include "mainwindow/report_presenter.h"

#include "export/report/report_files.h"
#include "export/report/report_rows.h"
#include "host/failure.h"

namespace quorvane::mainwindow {
namespace {

using namespace exporting;

std::string N(std::int64_t n) { return std::to_string(n); }

ReportRow Row(std::string item, std::string count, std::string details, int pair = -1) {
  return ReportRow{std::move(item), std::move(count), std::move(details), pair, {}};
}

}  // namespace

std::vector<ReportRow> ReportRows(const DrillReport& r) {
  std::vector<ReportRow> rows;

  // The same lines as the report pages' Run table, counts in their column.
  ReportRow run = Row("Run", "", "");
  for (RunItem& item : RunItems(r)) {
    run.children.push_back(item.count ? Row(std::move(item.name), std::move(item.value), "")
                                      : Row(std::move(item.name), "", std::move(item.value)));
  }
  rows.push_back(std::move(run));

  ReportRow files = Row("Files", N(static_cast<std::int64_t>(r.pairs.size())), "");
  for (std::size_t k = 0; k < r.pairs.size(); ++k) {
    const ReportPair& p = r.pairs[k];
    const int pair = static_cast<int>(k);
    ReportRow file = Row(p.stem + "  " + p.topName + " --- " + p.bottomName, N(p.hits),
                         p.fileName + (p.written  ? ""
                                       : r.dryRun ? " (check only)"
                                                  : " (not written)"),
                         pair);
    for (const ReportTool& t : p.tools) {
      file.children.push_back(Row("T" + N(t.number), N(t.hits),
                                  t.sizeText + " " + exporting::UnitSymbol(r.options.format),
                                  pair));
    }
    files.children.push_back(std::move(file));
  }
  rows.push_back(std::move(files));

  ReportRow spans = Row("Via spans", N(static_cast<std::int64_t>(r.spans.size())), "");
  for (const ReportSpan& s : r.spans) {
    std::string pairs;
    for (std::int32_t k : s.pairs) {
      if (!pairs.empty()) pairs += ", ";
      pairs += PairStem(static_cast<std::size_t>(k));
    }
    spans.children.push_back(Row("Layers " + N(s.startLayer) + " to " + N(s.endLayer), N(s.vias),
                                 "split into " + pairs));
  }
  rows.push_back(std::move(spans));

  std::int64_t omittedVias = 0;
  for (const ReportOmission& m : r.omitted) omittedVias += m.vias;
  ReportRow omitted = Row("In no file", N(omittedVias), "");
  for (const ReportOmission& m : r.omitted) {
    omitted.children.push_back(
        Row(OmitReasonKey(m.reason), N(m.vias),
            std::string(OmitReasonText(m.reason)) + "; " + N(m.hits) + " pair crossings"));
  }
  rows.push_back(std::move(omitted));

  const ReportTotals& t = r.totals;
  ReportRow totals = Row("Totals", "", "");
  totals.children = {
      Row("Hits in the files", N(t.fileHits), ""),
      Row("Vias times the pairs each crosses", N(t.viaCrossings), ""),
      Row("Check", "",
          t.agree
              ? "the files hold every crossing"
              : "the files hold " + N(t.viaCrossings - t.fileHits) + " hits fewer; see In no file"),
  };
  rows.push_back(std::move(totals));

  if (!r.staleFiles.empty()) {
    ReportRow stale = Row("Stale files", N(static_cast<std::int64_t>(r.staleFiles.size())), "");
    for (const std::string& name : r.staleFiles) {
      stale.children.push_back(Row(name, "", "not written by this run"));
    }
    rows.push_back(std::move(stale));
  }
  return rows;
}

std::string ReportRowLine(const ReportRow& row) {
  std::string line = row.item;
  if (!row.count.empty()) line += "  (" + row.count + ")";
  if (!row.details.empty()) line += "  " + row.details;
  return line;
}

std::string ReportStatus(const DrillReport& r) {
  const std::string files = N(r.totals.fileHits) + " hits in " +
                            N(static_cast<std::int64_t>(r.pairs.size())) + " files; ";
  if (r.totals.agree) return files + "every via crossing is in a file.";
  return files + N(r.totals.viaCrossings - r.totals.fileHits) + " via crossings are in no file.";
}

std::string ReportWindowTitle(const DrillReport& r) { return "Drill report - " + r.designName; }

std::string DrillMapTabText(const DrillReport& r, int pair) {
  if (pair < 0 || static_cast<std::size_t>(pair) >= r.pairs.size()) return "&Drill map";
  return "&Drill map " + r.pairs[static_cast<std::size_t>(pair)].stem;
}

std::string SuggestedReportPath(const DrillReport& r) {
  std::string suggested = r.options.exportFolder;
  if (!r.pairs.empty() && !r.pairs.front().path.empty()) {
    const std::string& path = r.pairs.front().path;
    const std::size_t cut = path.find_last_of("/\\");
    suggested = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  }
  return suggested + r.options.prefix + "report.txt";
}

SaveOutcome SaveReport(const DrillReport& report, const RunRecord& record, const std::string& path,
                       exporting::MapFormat format) {
  SaveOutcome outcome;
  try {
    const std::vector<std::string> written = SaveReportAs(report, record, path, format);
    outcome.saved = true;
    outcome.status = written.size() == 1 ? "Saved " + path + "."
                                         : "Saved " + path + " and " +
                                               N(static_cast<std::int64_t>(written.size() - 1)) +
                                               " pictures beside it.";
  } catch (...) {
    outcome.message = "Could not save the report: " + ErrorText(CurrentFailure()) + ".";
  }
  return outcome;
}

}  // namespace quorvane::mainwindow
