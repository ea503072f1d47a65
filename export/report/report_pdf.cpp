#include "export/report/report_pdf.h"

#include <utility>
#include <vector>

#include "export/report/map_findings.h"
#include "export/report/picture_pdf.h"
#include "export/report/report_pdf_tables.h"
#include "export/report/report_rows.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }

PageTable FromRows(const std::string& heading, ReportRows rows, std::string note = "") {
  return {heading, std::move(rows.head), std::move(rows.rows), std::move(note), false};
}

// The drill checks' findings and the changes against the earlier set, as
// the HTML page has them.
void AddChecksTables(const DrillReport& r, std::vector<PageTable>& tables) {
  if (!r.checked) {
    tables.push_back({"Checks", {}, {}, "The checks could not be made.", false});
    return;
  }
  PageTable checks{"Checks", {{"Check"}, {"File"}, {"Coordinate"}, {"Detail"}}, {}, "", false};
  for (const Finding& f : ReportFindings(r)) {
    checks.rows.push_back({{{f.what}, {f.file}, {f.place}, {f.detail}}});
  }
  const CheckLimits& limits = r.checks.limits;
  checks.note =
      "Minimum hole spacing " +
      (limits.minHoleSpacing > 0 ? NumberText(limits.minHoleSpacing) + " mm" : "0 (off)") +
      ", stacks named above " + (limits.maxStack > 0 ? N(limits.maxStack) : "none") +
      (checks.rows.empty() ? ": nothing found." : "; each finding is ringed on its map.");
  if (checks.rows.empty()) checks.head.clear();
  tables.push_back(checks);

  PageTable stacks{"Stacks", {{"Stack depth", true}, {"Stacks", true}}, {}, "", false};
  for (std::size_t depth = 1; depth < r.checks.stacks.size(); ++depth) {
    if (r.checks.stacks[depth] == 0) continue;
    stacks.rows.push_back(
        {{{N(static_cast<std::int64_t>(depth)), true}, {N(r.checks.stacks[depth]), true}}});
  }
  if (!stacks.rows.empty()) tables.push_back(stacks);

  const SetChanges& ch = r.changes;
  if (!ch.earlierSet) {
    tables.push_back(
        {"Changes", {}, {}, "There was no earlier set of this prefix in the folder.", false});
    return;
  }
  tables.push_back(FromRows("Changes", ChangeRows(ch)));
}

std::vector<PageTable> Tables(const DrillReport& r) {
  const RunOptions& o = r.options;
  std::vector<PageTable> tables;

  PageTable run{"Run", {{"Item"}, {"Value"}}, {}, "", false};
  auto item = [&run](const char* name, const std::string& value) {
    run.rows.push_back({{{name}, {value}}, false});
  };
  item("Design", r.designName);
  item("Design folder", r.designFolder);
  item("Date (UTC)", r.date);
  item("Electrical layers", N(static_cast<std::int64_t>(r.layerNames.size())));
  item("Export folder", o.exportFolder);
  item("Prefix", o.prefix);
  item("Partial vias only",
       o.partialOnly ? "on, drill size up to " + NumberText(o.sizeLimit) + " mm" : "off");
  item("Offsets", "X " + NumberText(o.offsetX) + " mm, Y " + NumberText(o.offsetY) + " mm");
  item("File attributes", o.attributes ? "on" : "off");
  if (!r.jobFile.empty()) item("Job file", r.jobFile);
  tables.push_back(run);

  tables.push_back(FromRows("Layers", LayerRows(r)));
  // Its own words: tool sizes in mm, and no state of a dry run's pairs.
  tables.push_back(FromRows("Files", FileRows(r, "mm", "not written")));
  tables.push_back(FromRows("Via spans", SpanRows(r)));

  PageTable omitted{"In no file", {}, {}, "None: every via crossing is in a file.", false};
  if (!r.omitted.empty()) omitted = FromRows("In no file", OmissionRows(r));
  tables.push_back(omitted);

  PageTable totals = FromRows("Totals", TotalRows(r), TotalsCheck(r.totals));
  totals.boldNote = true;
  tables.push_back(totals);

  if (!r.staleFiles.empty()) tables.push_back(FromRows("Stale files", StaleRows(r)));
  AddChecksTables(r, tables);
  return tables;
}

}  // namespace

std::string StackupPdf(const DrillReport& report) {
  return picture::PicturePdf(StackupPicture(report), report.date);
}

std::string DrillMapPdf(const DrillReport& report, const RunRecord& record, std::size_t index) {
  return picture::PicturePdf(DrillMapPicture(report, record, index), report.date);
}

std::string ReportPdf(const DrillReport& report, const RunRecord& record) {
  const std::string title = "Drill report - " + report.designName;
  pdf::Document document;
  document.AddBookmark(title, 0);
  for (const picture::Picture& page : TablePages(title, Tables(report))) {
    picture::AddPicturePage(document, page);
  }
  const picture::Picture stackup = StackupPicture(report);
  document.AddBookmark(stackup.title, document.PageCount());
  picture::AddPicturePage(document, stackup);
  for (std::size_t k = 0; k < report.pairs.size() && k < record.pairs.size(); ++k) {
    const picture::Picture map = DrillMapPicture(report, record, k);
    document.AddBookmark(map.title, document.PageCount());
    picture::AddPicturePage(document, map);
  }
  return document.Finish(title, report.date);
}

}  // namespace quorvane::exporting
