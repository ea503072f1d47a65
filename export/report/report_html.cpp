#include "export/report/report_html.h"

#include <variant>
#include <vector>

#include "export/report/picture_svg.h"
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

// style: the row's class, if any; width: the cells the row has at least,
// empty ones after its own.
std::string Row(const std::vector<Cell>& cells, const std::string& style, std::size_t width = 0) {
  std::string out = style.empty() ? "<tr>" : "<tr class=\"" + style + "\">";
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

// A row under another has a cell in each column, empty where it has
// nothing to say, so that its shading runs the table's width.
std::string Table(const ReportTable& t) {
  std::string body;
  for (const ReportRow& row : t.rows.rows) {
    body +=
        row.detail ? Row(row.cells, t.detailStyle, t.rows.head.size()) : Row(row.cells, t.rowStyle);
  }
  return "<table>\n<caption class=\"hidden\">" + E(t.caption) + "</caption>\n" + Head(t.rows.head) +
         "<tbody>\n" + body + "</tbody>\n</table>\n";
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

}  // namespace

std::string ReportHtml(const DrillReport& r, const RunRecord& record) {
  std::string out =
      "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\"/>\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
      "<meta name=\"generator\" content=\"Quorvane\"/>\n"
      "<title>" +
      E("Drill report - " + r.designName) + "</title>\n<style>" + kStyle +
      "caption.hidden { position: absolute; left: -10000px; }\n</style>\n</head>\n<body>\n";
  out += "<h1>" + E("Drill report - " + r.designName) + "</h1>\n";

  for (const ReportSection& section : ReportSections(r)) {
    out += "<h2 id=\"" + section.id + "\">" + E(section.heading) + "</h2>\n";
    for (const ReportBlock& block : section.blocks) {
      if (const auto* p = std::get_if<ReportParagraph>(&block)) {
        out += (p->verdict ? "<p class=\"check\">" : "<p>") + E(p->text) + "</p>\n";
      } else {
        out += Table(std::get<ReportTable>(block));
      }
    }
  }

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
