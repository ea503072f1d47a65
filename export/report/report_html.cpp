#include "export/report/report_html.h"

#include <vector>

#include "export/report/map_findings.h"
#include "export/report/picture_svg.h"
#include "export/report/report_checks.h"
#include "export/report/report_escape.h"
#include "export/report/report_rows.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {
namespace {

std::string E(const std::string& text) { return XmlText(text); }
std::string N(std::int64_t n) { return std::to_string(n); }

// Pictures take the page's width in print and on narrow screens; a wide
// stack-up scrolls on screen rather than shrink below reading size.
constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 10.5pt; color: #000; margin: 1.5em; }
h1 { font-size: 15pt; margin: 0 0 0.4em 0; }
h2 { font-size: 12.5pt; margin: 1.4em 0 0.4em 0; }
table { border-collapse: collapse; margin: 0.3em 0 1em 0; }
th, td { border: 1px solid #999; padding: 0.15em 0.5em; text-align: left; vertical-align: top; }
th { background: #e3ecf7; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; }
tr.tool td { background: #fafafa; }
tr.tool td:first-child { padding-left: 1.6em; }
p.check { font-weight: bold; }
figure { margin: 1em 0; }
figure .picture { overflow-x: auto; }
figure svg { display: block; }
figcaption { font-size: 9.5pt; margin-top: 0.3em; }
@page { margin: 14mm; }
@media print {
  body { margin: 0; font-size: 9.5pt; }
  figure { break-inside: avoid; page-break-inside: avoid; }
  figure .picture { overflow: visible; }
  figure svg { width: 100%; height: auto; }
  table { width: 100%; }
  thead { display: table-header-group; }
  tr { break-inside: avoid; page-break-inside: avoid; }
  h2 { break-after: avoid; page-break-after: avoid; }
}
)";

using Cell = ReportCell;

// width: the cells the row has at least, empty ones after its own.
std::string Row(const std::vector<Cell>& cells, const char* cls = nullptr, std::size_t width = 0) {
  std::string out = cls ? std::string("<tr class=\"") + cls + "\">" : "<tr>";
  for (const Cell& c : cells) {
    out += c.number ? "<td class=\"n\">" : "<td>";
    out += E(c.text) + "</td>";
  }
  for (std::size_t k = cells.size(); k < width; ++k) out += "<td></td>";
  return out + "</tr>\n";
}

std::string Head(const std::vector<Cell>& cells) {
  std::string out = "<thead><tr>";
  for (const Cell& c : cells) out += (c.number ? "<th class=\"n\">" : "<th>") + E(c.text) + "</th>";
  return out + "</tr></thead>\n";
}

std::string Table(const std::string& caption, const std::vector<Cell>& head,
                  const std::string& body) {
  return "<table>\n<caption class=\"hidden\">" + E(caption) + "</caption>\n" + Head(head) +
         "<tbody>\n" + body + "</tbody>\n</table>\n";
}

// rowClass and detailClass: the classes of the rows and of the rows under
// them, if any. A row under another has a cell in each column, empty where
// it has nothing to say, so that its shading runs the table's width.
std::string Table(const std::string& caption, const ReportRows& t, const char* rowClass = nullptr,
                  const char* detailClass = nullptr) {
  std::string body;
  for (const ReportRow& row : t.rows) {
    body += row.detail ? Row(row.cells, detailClass, t.head.size()) : Row(row.cells, rowClass);
  }
  return Table(caption, t.head, body);
}

std::string Figure(const std::string& id, const picture::Picture& pic, const std::string& alt) {
  // Every map has its symbols T1, T2...: the ids get the figure's prefix so
  // that one page can hold them all. The caption names the picture and says
  // in words what it shows, for readers (and mail programs) without pictures.
  std::string svg = picture::SvgElement(pic, id + "-");
  const std::string open = "<svg ";
  svg.replace(0, open.size(),
              "<svg role=\"img\" aria-labelledby=\"" + id + "-title\" aria-describedby=\"" + id +
                  "-alt\" ");
  return "<figure id=\"" + id + "\">\n<div class=\"picture\">\n" + svg +
         "</div>\n<figcaption><strong id=\"" + id + "-title\">" + E(pic.title) +
         "</strong><br/>\n<span id=\"" + id + "-alt\">" + E(alt) +
         "</span></figcaption>\n</figure>\n";
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return N(n) + " " + (n == 1 ? one : many);
}

// The drill checks: each finding a row, the stacks per depth, and the
// limits they were made with.
std::string ChecksSection(const DrillReport& r) {
  std::string out = "<h2 id=\"checks\">Checks</h2>\n";
  if (!r.checked) return out + "<p>The checks could not be made.</p>\n";
  const DrillChecks& c = r.checks;
  out += "<p>Minimum hole spacing " +
         E(c.limits.minHoleSpacing > 0 ? NumberText(c.limits.minHoleSpacing) + " mm" : "0 (off)") +
         ", stacks named above " + E(c.limits.maxStack > 0 ? N(c.limits.maxStack) : "none") +
         ". Each finding is ringed on the drill maps.</p>\n";
  const std::vector<Finding> findings = ReportFindings(r);
  if (findings.empty()) {
    out += "<p class=\"check\">No double hits, no holes too close, no stack above the limit.</p>\n";
  } else {
    std::string body;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const Finding& f = findings[i];
      body += Row(
          {{N(static_cast<std::int64_t>(i + 1)), true}, {f.what}, {f.file}, {f.place}, {f.detail}});
    }
    out += Table("Findings", {{"#", true}, {"Check"}, {"File"}, {"Coordinate"}, {"Detail"}}, body);
  }
  std::string body;
  for (std::size_t depth = 1; depth < c.stacks.size(); ++depth) {
    if (c.stacks[depth] > 0) {
      body += Row({{N(static_cast<std::int64_t>(depth)), true}, {N(c.stacks[depth]), true}});
    }
  }
  if (!body.empty())
    out += Table("Stacks per depth", {{"Stack depth", true}, {"Stacks", true}}, body);
  return out;
}

// What the run changes against the set of this prefix the folder held.
std::string ChangesSection(const DrillReport& r) {
  std::string out = "<h2 id=\"changes\">Changes</h2>\n";
  if (!r.checked) return out + "<p>The changes could not be made.</p>\n";
  const SetChanges& ch = r.changes;
  if (!ch.earlierSet)
    return out + "<p>There was no earlier set of this prefix in the folder.</p>\n";
  return out + Table("Changes", ChangeRows(ch));
}

}  // namespace

std::string ReportHtml(const DrillReport& r, const RunRecord& record) {
  const RunOptions& o = r.options;
  std::string out =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
      "<meta name=\"generator\" content=\"Quorvane\"/>\n"
      "<title>" +
      E("Drill report - " + r.designName) + "</title>\n<style>" + kStyle +
      "caption.hidden { position: absolute; left: -10000px; }\n</style>\n</head>\n<body>\n";
  out += "<h1>" + E("Drill report - " + r.designName) + "</h1>\n";

  out += "<h2 id=\"run\">Run</h2>\n";
  std::string body;
  body += Row({{"Design"}, {r.designName}});
  body += Row({{"Design folder"}, {r.designFolder}});
  body += Row({{"Date (UTC)"}, {r.date}});
  body += Row({{"Electrical layers"}, {N(static_cast<std::int64_t>(r.layerNames.size()))}});
  body += Row({{"Export folder"}, {o.exportFolder}});
  body += Row({{"Prefix"}, {o.prefix}});
  body +=
      Row({{"Partial vias only"},
           {o.partialOnly ? "on, drill size up to " + NumberText(o.sizeLimit) + " mm" : "off"}});
  body += Row(
      {{"Offsets"}, {"X " + NumberText(o.offsetX) + " mm, Y " + NumberText(o.offsetY) + " mm"}});
  // What a board maker's CAM is told to expect, as the drill files say it.
  body += Row({{"Drill file format"}, {FormatDescription(o.format)}});
  body += Row({{"File attributes"}, {o.attributes ? "on" : "off"}});
  if (!r.jobFile.empty()) body += Row({{"Job file"}, {r.jobFile}});
  out += Table("Run", {{"Item"}, {"Value"}}, body);

  out += "<h2 id=\"layers\">Layers</h2>\n";
  out += Table("Layers", LayerRows(r));

  out += "<h2 id=\"files\">Files</h2>\n";
  out += Table("Files and their tools", FileRows(r, UnitSymbol(o.format), "check only"), "file",
               "tool");

  out += "<h2 id=\"spans\">Via spans</h2>\n";
  out += Table("Via spans", SpanRows(r));

  out += "<h2 id=\"omitted\">In no file</h2>\n";
  if (r.omitted.empty()) {
    out += "<p>None: every via crossing is in a file.</p>\n";
  } else {
    out += Table("In no file", OmissionRows(r));
  }

  out += "<h2 id=\"totals\">Totals</h2>\n";
  out += Table("Totals", TotalRows(r));
  out += "<p class=\"check\">" + E(TotalsCheck(r.totals)) + "</p>\n";

  if (!r.staleFiles.empty()) {
    out += "<h2 id=\"stale\">Stale files</h2>\n";
    out += Table("Stale files", StaleRows(r));
  }

  out += ChecksSection(r);
  out += ChangesSection(r);

  out += "<h2 id=\"stackup\">Stack-up</h2>\n";
  const picture::Picture stackup = StackupPicture(r);
  out += Figure("fig-stackup", stackup,
                "The layers top to bottom with the file of each layer pair between them, and one "
                "bar per via span from its start layer to its end layer; the tables Files and Via "
                "spans give the same figures.");

  out += "<h2 id=\"maps\">Drill maps</h2>\n";
  for (std::size_t k = 0; k < r.pairs.size() && k < record.pairs.size(); ++k) {
    const picture::Picture map = DrillMapPicture(r, record, k);
    const ReportPair& p = r.pairs[k];
    out += Figure("fig-map-" + p.stem, map,
                  "The " + Plural(p.hits, "hit", "hits") + " of " +
                      (p.fileName.empty() ? p.stem : p.fileName) +
                      " at their board positions, one symbol per tool (" +
                      Plural(static_cast<std::int64_t>(p.tools.size()), "tool", "tools") +
                      ", listed under Files), in the frame of every hit of the run.");
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace quorvane::exporting
