#include "export/report/report_pdf.h"

#include <vector>

#include "export/report/map_findings.h"
#include "export/report/picture_pdf.h"
#include "export/report/report_pdf_tables.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {
namespace {

std::string N(std::int64_t n) { return std::to_string(n); }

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
  PageTable changes{
      "Changes",
      {{"File"}, {"Added", true}, {"Removed", true}, {"Resized", true}, {"Unchanged", true}},
      {},
      "",
      false};
  for (const FileChange& f : ch.files) {
    changes.rows.push_back({{{f.file},
                             {N(f.added), true},
                             {N(f.removed), true},
                             {N(f.resized), true},
                             {N(f.unchanged), true}}});
  }
  for (const std::string& f : ch.newFiles) changes.rows.push_back({{{f}, {"new file"}}});
  for (const std::string& f : ch.goneFiles) changes.rows.push_back({{{f}, {"no longer written"}}});
  for (const std::string& f : ch.unreadable) {
    changes.rows.push_back({{{f}, {"not our drill file: skipped"}}});
  }
  tables.push_back(changes);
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

  PageTable layers{"Layers", {{"Layer", true}, {"Name"}}, {}, "", false};
  for (std::size_t i = 0; i < r.layerNames.size(); ++i) {
    layers.rows.push_back({{{N(static_cast<std::int64_t>(i + 1)), true}, {r.layerNames[i]}}});
  }
  tables.push_back(layers);

  PageTable files{"Files",
                  {{"Pair / tool"},
                   {"File / size"},
                   {"State"},
                   {"Hits", true},
                   {"Crossings", true},
                   {"Tools", true},
                   {"Top layer"},
                   {"Bottom layer"}},
                  {},
                  "",
                  false};
  for (const ReportPair& p : r.pairs) {
    files.rows.push_back({{{p.stem},
                           {p.fileName},
                           {p.written ? "written" : "not written"},
                           {N(p.hits), true},
                           {N(p.crossings), true},
                           {N(static_cast<std::int64_t>(p.tools.size())), true},
                           {p.topName},
                           {p.bottomName}}});
    for (const ReportTool& t : p.tools) {
      files.rows.push_back(
          {{{"T" + N(t.number)}, {t.sizeText + " mm"}, {}, {N(t.hits), true}}, true});
    }
  }
  tables.push_back(files);

  PageTable spans{
      "Via spans", {{"Start", true}, {"End", true}, {"Vias", true}, {"Split into"}}, {}, "", false};
  for (const ReportSpan& s : r.spans) {
    std::string pairs;
    for (const std::int32_t k : s.pairs) {
      if (!pairs.empty()) pairs += ", ";
      pairs += PairStem(static_cast<std::size_t>(k));
    }
    spans.rows.push_back(
        {{{N(s.startLayer), true}, {N(s.endLayer), true}, {N(s.vias), true}, {pairs}}});
  }
  tables.push_back(spans);

  PageTable omitted{"In no file", {}, {}, "None: every via crossing is in a file.", false};
  if (!r.omitted.empty()) {
    omitted.head = {{"Reason"}, {"Meaning"}, {"Vias", true}, {"Pair crossings", true}};
    omitted.note.clear();
    for (const ReportOmission& m : r.omitted) {
      omitted.rows.push_back({{{OmitReasonKey(m.reason)},
                               {OmitReasonText(m.reason)},
                               {N(m.vias), true},
                               {N(m.hits), true}}});
    }
  }
  tables.push_back(omitted);

  const ReportTotals& t = r.totals;
  PageTable totals{"Totals", {{"What"}, {"Count", true}}, {}, "", true};
  totals.rows.push_back({{{"Vias in pairs"}, {N(t.vias), true}}});
  if (r.viasRead >= 0) totals.rows.push_back({{{"Vias read"}, {N(r.viasRead), true}}});
  totals.rows.push_back({{{"Hits in the files"}, {N(t.fileHits), true}}});
  totals.rows.push_back({{{"Vias times the pairs each crosses"}, {N(t.viaCrossings), true}}});
  totals.note = t.agree ? "Check: the files hold every crossing."
                        : "Check: the files hold " + N(t.viaCrossings - t.fileHits) +
                              " hits fewer than the vias cross pairs; see In no file.";
  tables.push_back(totals);

  if (!r.staleFiles.empty()) {
    PageTable stale{"Stale files", {{"File"}, {"State"}}, {}, "", false};
    for (const std::string& name : r.staleFiles) {
      stale.rows.push_back({{{name}, {"not written by this run"}}});
    }
    tables.push_back(stale);
  }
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
