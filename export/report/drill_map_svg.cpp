// A pair's drill map: its hits at their board positions (after offsets),
// one symbol per tool in shape and colour, in the frame of the extent that
// every map of the run shares, with a legend of the tools. Symbols have a
// fixed size on the page, not the drill's: at board scale a 0.2 mm hole would
// be a speck.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "export/report/report_escape.h"
#include "export/report/report_svg.h"
#include "export/report/svg_canvas.h"

namespace quorvane::exporting {
namespace {

using svg::Px;

constexpr double kMargin = 16;
constexpr double kTitleHeight = 30;
constexpr double kPlotWidth = 640;
constexpr double kMaxPlotHeight = 640;
constexpr double kMinPlotHeight = 120;
constexpr double kLegendWidth = 300;
constexpr double kLegendRow = 20;
constexpr double kPad = 12;  // inside the extent's frame, so that edge hits show whole

// Six shapes times eight colours before a symbol repeats; each shape is
// drawn around 0,0 and about 8 pixels across.
std::string Symbol(std::size_t tool) {
  const std::string colour = svg::Colour(tool);
  const std::string fill = "fill=\"" + colour + "\"";
  const std::string stroke = "fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.6\"";
  switch ((tool / 8 + tool) % 6) {
    case 0:
      return "<circle cx=\"0\" cy=\"0\" r=\"4\" " + fill + "/>";
    case 1:
      return "<rect x=\"-3.5\" y=\"-3.5\" width=\"7\" height=\"7\" " + fill + "/>";
    case 2:
      return "<polygon points=\"0,-4.5 4,3.5 -4,3.5\" " + fill + "/>";
    case 3:
      return "<polygon points=\"0,-4.5 4.5,0 0,4.5 -4.5,0\" " + fill + "/>";
    case 4:
      return "<path d=\"M-4,-4 L4,4 M-4,4 L4,-4\" " + stroke + "/>";
    default:
      return "<circle cx=\"0\" cy=\"0\" r=\"3.5\" " + stroke + "/>";
  }
}

// At the files' own resolution, a thousandth of a millimetre, so that a sum
// of offsets does not show its binary noise.
std::string MmText(double v) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.3f", std::round(v * 1000) / 1000);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

}  // namespace

std::string DrillMapSvg(const DrillReport& report, const RunRecord& record, std::size_t index) {
  const ReportPair& row = report.pairs.at(index);
  const LayerPair& pair = record.pairs.at(index);

  // A point or a line of hits still gets a frame: one millimetre around it.
  ReportExtent e = report.extent;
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
  const double spanX = e.maxX - e.minX;
  const double spanY = e.maxY - e.minY;
  double scale = (kPlotWidth - 2 * kPad) / spanX;
  double plotHeight = spanY * scale + 2 * kPad;
  if (plotHeight > kMaxPlotHeight) {
    scale = (kMaxPlotHeight - 2 * kPad) / spanY;
    plotHeight = kMaxPlotHeight;
  }
  plotHeight = std::max(plotHeight, kMinPlotHeight);
  const double plotWidth = spanX * scale + 2 * kPad;

  const double plotX = kMargin;
  const double plotY = kTitleHeight + 8;
  // Board Y grows upwards, the page's downwards.
  const double originX = plotX + kPad;
  const double originY = plotY + plotHeight - kPad - (plotHeight - 2 * kPad - spanY * scale) / 2;
  auto pageX = [&](double x) { return originX + (x - e.minX) * scale; };
  auto pageY = [&](double y) { return originY - (y - e.minY) * scale; };

  const double legendX = plotX + plotWidth + 24;
  const double legendHeight = 50 + kLegendRow * static_cast<double>(row.tools.size() + 1);
  const double width = legendX + kLegendWidth;
  const double height = std::max(plotY + plotHeight + 40, plotY + legendHeight) + kMargin;

  std::string title = "Drill map " + (row.fileName.empty() ? row.stem : row.fileName) +
                      ": layers " + std::to_string(row.topLayer) + " " + row.topName + " to " +
                      std::to_string(row.bottomLayer) + " " + row.bottomName + ", " +
                      std::to_string(row.hits) + (row.hits == 1 ? " hit" : " hits");
  std::string out = svg::Open(width, height, title);
  out += "<text x=\"" + Px(kMargin) + "\" y=\"20\" font-weight=\"bold\" font-size=\"14\">" +
         XmlText(title) + "</text>\n";

  out += "<defs>\n";
  for (std::size_t j = 0; j < row.tools.size(); ++j) {
    out += "<g id=\"sym-T" + std::to_string(j + 1) + "\">" + Symbol(j) + "</g>\n";
  }
  out += "</defs>\n";

  out += "<g id=\"extent\"><rect x=\"" + Px(plotX) + "\" y=\"" + Px(plotY) + "\" width=\"" +
         Px(plotWidth) + "\" height=\"" + Px(plotHeight) +
         "\" fill=\"#fafafa\" stroke=\"#555555\" stroke-width=\"1\"/>";
  const std::string lowText = "(" + MmText(report.extent.empty ? 0 : report.extent.minX) + ", " +
                              MmText(report.extent.empty ? 0 : report.extent.minY) + ") mm";
  const std::string highText = "(" + MmText(report.extent.empty ? 0 : report.extent.maxX) + ", " +
                               MmText(report.extent.empty ? 0 : report.extent.maxY) + ") mm";
  out += "<text id=\"extent-min\" x=\"" + Px(plotX) + "\" y=\"" + Px(plotY + plotHeight + 16) +
         "\" font-size=\"11\">" + XmlText(lowText) + "</text>";
  out += "<text id=\"extent-max\" x=\"" + Px(plotX + plotWidth) + "\" y=\"" + Px(plotY - 4) +
         "\" text-anchor=\"end\" font-size=\"11\">" + XmlText(highText) + "</text></g>\n";

  out += "<g id=\"hits\">\n";
  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    const std::string href = "#sym-T" + std::to_string(j + 1);
    out += "<g class=\"tool\" id=\"tool-T" + std::to_string(j + 1) + "\">\n";
    const std::int32_t count =
        std::min<std::int32_t>(tool.HitCount, static_cast<std::int32_t>(tool.Hits.size()));
    for (std::int32_t k = 0; k < count; ++k) {
      const ViaHit& hit = tool.Hits[static_cast<std::size_t>(k)];
      out += "<use xlink:href=\"" + href + "\" x=\"" + Px(pageX(hit.X)) + "\" y=\"" +
             Px(pageY(hit.Y)) + "\"/>\n";
    }
    out += "</g>\n";
  }
  out += "</g>\n";

  out += "<g id=\"legend\">\n";
  double y = plotY + 14;
  out += "<text x=\"" + Px(legendX) + "\" y=\"" + Px(y) + "\" font-weight=\"bold\">Tools</text>\n";
  for (std::size_t j = 0; j < row.tools.size(); ++j) {
    const ReportTool& t = row.tools[j];
    y += kLegendRow;
    out += "<g class=\"legend-entry\" id=\"legend-T" + std::to_string(t.number) + "\">";
    out += "<use xlink:href=\"#sym-T" + std::to_string(j + 1) + "\" x=\"" + Px(legendX + 6) +
           "\" y=\"" + Px(y - 4) + "\"/>";
    out += "<text x=\"" + Px(legendX + 20) + "\" y=\"" + Px(y) + "\">" +
           XmlText("T" + std::to_string(t.number) + "  " + t.sizeText + " mm  " +
                   std::to_string(t.hits) + (t.hits == 1 ? " hit" : " hits")) +
           "</text></g>\n";
  }
  if (row.tools.empty()) {
    y += kLegendRow;
    out += "<text x=\"" + Px(legendX) + "\" y=\"" + Px(y) + "\">No hits in this file.</text>\n";
  }
  y += kLegendRow + 8;
  out += "<text x=\"" + Px(legendX) + "\" y=\"" + Px(y) + "\" font-size=\"11\">" +
         XmlText("Frame: all hits of all pairs, after offsets") + "</text>\n";
  out += "</g>\n";
  out += svg::Close();
  return out;
}

}  // namespace quorvane::exporting
