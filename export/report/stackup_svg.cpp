// The stack-up: layers as horizontal lines from top to bottom, each adjacent
// pair a band between two lines with its file and hit count, each via span a
// vertical bar from its start layer's line to its end layer's line.
//
// Layout from left to right: the layer names, the bands' file names and
// counts, then the bars. Every bar has a column of its own, so a bar's count
// can stand in the strip above the top layer in that same column, read
// upwards, and never collides with another's. Columns are grouped by start
// layer (ascending end layer inside a group), the groups set apart by a gap
// and numbered under the stack, each group in a colour of its own. Thus even
// the 496 spans of 32 layers stay one readable bar each; the picture only
// grows wider.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "export/report/report_escape.h"
#include "export/report/report_svg.h"
#include "export/report/svg_canvas.h"

namespace quorvane::exporting {
namespace {

using svg::Px;

constexpr double kMargin = 16;
constexpr double kTitleHeight = 28;
constexpr double kCountStrip = 64;  // room for a count of up to 8 digits, read upwards
constexpr double kBand = 24;
constexpr double kFooter = 40;
constexpr double kBarWidth = 8;
constexpr double kBarPitch = 14;
constexpr double kGroupGap = 12;
constexpr std::size_t kNameChars = 24;
constexpr std::size_t kFileChars = 40;

std::string Text(double x, double y, const std::string& text, const char* extra = "") {
  return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\"" + extra + ">" + XmlText(text) +
         "</text>\n";
}

std::string BandCaption(const ReportPair& p) {
  std::string file = svg::Fit(p.fileName.empty() ? p.stem : p.fileName, kFileChars);
  if (!p.written) return file + "  (not written)";
  return file + "  " + std::to_string(p.hits) + (p.hits == 1 ? " hit" : " hits");
}

}  // namespace

std::string StackupSvg(const DrillReport& report) {
  const std::int32_t layers = static_cast<std::int32_t>(report.layerNames.size());
  const std::int32_t drawn = std::max(layers, 2);

  std::vector<std::string> layerTexts;
  std::size_t nameWidth = 0;
  for (std::int32_t n = 1; n <= drawn; ++n) {
    const std::string name = n <= layers ? report.layerNames[static_cast<std::size_t>(n - 1)] : "";
    layerTexts.push_back(std::to_string(n) + "  " + svg::Fit(name, kNameChars));
    nameWidth = std::max(nameWidth, layerTexts.back().size());
  }
  std::size_t bandWidth = 0;
  for (const ReportPair& p : report.pairs) bandWidth = std::max(bandWidth, BandCaption(p).size());

  const double namesX = kMargin;
  const double bandsX = namesX + static_cast<double>(nameWidth) * svg::kCharWidth + 16;
  const double barsX = bandsX + static_cast<double>(bandWidth) * svg::kCharWidth + 24;

  // Columns of the bars, group by group.
  struct Column {
    const ReportSpan* span;
    double x;
    std::size_t group;
  };
  std::vector<Column> columns;
  std::vector<std::pair<std::int32_t, std::pair<double, double>>> groups;  // start, x range
  double x = barsX;
  for (const ReportSpan& s : report.spans) {
    if (groups.empty() || groups.back().first != s.startLayer) {
      if (!groups.empty()) x += kGroupGap;
      groups.push_back({s.startLayer, {x, x}});
    }
    columns.push_back({&s, x, groups.size() - 1});
    groups.back().second.second = x + kBarPitch;
    x += kBarPitch;
  }

  const double top = kTitleHeight + kCountStrip;
  auto layerY = [&](std::int32_t n) { return top + kBand * (std::clamp(n, 1, drawn) - 1); };
  const double bottom = layerY(drawn);
  // The layer numbers again at the right end of the lines, for the far side
  // of a wide picture.
  const double width = std::max(x + kMargin, barsX + 160) + 24;
  const double height = bottom + kFooter;
  const double lineEnd = width - kMargin - 24;

  std::string title = "Stack-up of " + report.designName + ": " + std::to_string(layers) +
                      " layers, " + std::to_string(report.pairs.size()) + " layer pairs, " +
                      std::to_string(report.spans.size()) + " via spans";
  std::string out = svg::Open(width, height, title);
  out += Text(kMargin, 19, title, " font-weight=\"bold\" font-size=\"14\"");

  out += "<g id=\"bands\">\n";
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    const ReportPair& p = report.pairs[k];
    const double y0 = layerY(p.topLayer);
    const double y1 = layerY(p.bottomLayer);
    out += "<g class=\"band\" id=\"band-" + p.stem + "\"><title>" +
           XmlText(p.stem + ": " + p.fileName + ", " + std::to_string(p.hits) + " hits") +
           "</title>";
    out += "<rect x=\"" + Px(bandsX - 8) + "\" y=\"" + Px(y0) + "\" width=\"" +
           Px(lineEnd - bandsX + 8) + "\" height=\"" + Px(y1 - y0) + "\" fill=\"" +
           (k % 2 ? "#f4f4f4" : "#e3ecf7") + "\"/>";
    out += Text(bandsX, (y0 + y1) / 2 + 4, BandCaption(p));
    out += "</g>\n";
  }
  out += "</g>\n<g id=\"layers\">\n";
  for (std::int32_t n = 1; n <= drawn; ++n) {
    const double y = layerY(n);
    out += "<g class=\"layer\" id=\"layer-" + std::to_string(n) + "\"><line x1=\"" +
           Px(bandsX - 8) + "\" y1=\"" + Px(y) + "\" x2=\"" + Px(lineEnd) + "\" y2=\"" + Px(y) +
           "\" stroke=\"#b87333\" stroke-width=\"2\"/>";
    out += Text(namesX, y + 4, layerTexts[static_cast<std::size_t>(n - 1)]);
    out += Text(lineEnd + 4, y + 4, std::to_string(n), " font-size=\"11\"");
    out += "</g>\n";
  }
  out += "</g>\n<g id=\"spans\">\n";
  for (const Column& c : columns) {
    const ReportSpan& s = *c.span;
    const double y0 = layerY(s.startLayer);
    const double y1 = layerY(s.endLayer);
    const std::string colour = svg::Colour(c.group);
    const std::string count = std::to_string(s.vias);
    out += "<g class=\"span\" id=\"span-" + std::to_string(s.startLayer) + "-" +
           std::to_string(s.endLayer) + "\"><title>" +
           XmlText("layers " + std::to_string(s.startLayer) + " to " + std::to_string(s.endLayer) +
                   ": " + count + (s.vias == 1 ? " via" : " vias")) +
           "</title>";
    const double mid = c.x + kBarPitch / 2;
    if (y0 > top) {
      out += "<line x1=\"" + Px(mid) + "\" y1=\"" + Px(top) + "\" x2=\"" + Px(mid) + "\" y2=\"" +
             Px(y0) + "\" stroke=\"#bbbbbb\" stroke-width=\"1\" stroke-dasharray=\"2,3\"/>";
    }
    out += "<rect x=\"" + Px(mid - kBarWidth / 2) + "\" y=\"" + Px(y0) + "\" width=\"" +
           Px(kBarWidth) + "\" height=\"" + Px(std::max(y1 - y0, 2.0)) + "\" fill=\"" + colour +
           "\"/>";
    // Read upwards from just above the top layer, in the bar's own column.
    const double baseX = mid + 4;
    const double baseY = top - 6;
    out += "<text x=\"" + Px(baseX) + "\" y=\"" + Px(baseY) + "\" transform=\"rotate(-90 " +
           Px(baseX) + " " + Px(baseY) + ")\" font-size=\"11\">" + count + "</text>";
    out += "</g>\n";
  }
  out += "</g>\n<g id=\"groups\">\n";
  for (const auto& [start, range] : groups) {
    const double y = bottom + 8;
    out += "<g class=\"group\" id=\"group-" + std::to_string(start) + "\"><line x1=\"" +
           Px(range.first + 2) + "\" y1=\"" + Px(y) + "\" x2=\"" + Px(range.second - 2) +
           "\" y2=\"" + Px(y) + "\" stroke=\"#555555\" stroke-width=\"1\"/>";
    out += Text((range.first + range.second) / 2, y + 14, std::to_string(start),
                " text-anchor=\"middle\" font-size=\"11\"");
    out += "</g>\n";
  }
  if (!groups.empty()) {
    out += Text(barsX - 8, bottom + 22, "from layer", " text-anchor=\"end\" font-size=\"11\"");
  }
  out += "</g>\n";
  out += svg::Close();
  return out;
}

}  // namespace quorvane::exporting
