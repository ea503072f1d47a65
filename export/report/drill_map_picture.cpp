// A pair's drill map: its hits at their board positions (after offsets),
// one symbol per tool, in the frame of the extent that every map of the run
// shares, with a legend of the tools. Symbols have a fixed size on the page,
// not the drill's: at board scale a 0.2 mm hole would be a speck.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "export/drill_format.h"
#include "export/drill_writer.h"
#include "export/report/map_findings.h"
#include "export/report/picture_svg.h"
#include "export/report/report_svg.h"
#include "export/written_hits.h"

namespace quorvane::exporting {
namespace {

using namespace picture;

constexpr double kMargin = 16;
constexpr double kTitleHeight = 30;
constexpr double kPlotWidth = 640;
constexpr double kMaxPlotHeight = 640;
constexpr double kMinPlotHeight = 120;
constexpr double kLegendWidth = 300;
constexpr double kLegendRow = 20;
constexpr double kPad = 12;  // inside the extent's frame, so that edge hits show whole
constexpr double kSmall = 11;

constexpr std::size_t kShapes = 6;
constexpr std::size_t kColours = 8;
constexpr std::size_t kPlainSymbols = kShapes * kColours;

// Six shapes in eight colours, each drawn around 0,0 and about 8 pixels
// across. Tool j has colour j % 8; the shape moves on by a different step in
// each round of eight, so the first 48 tools of a pair take each shape and
// colour pair once (the first 16 as maps have always drawn them). From the
// 49th on, the shapes repeat with the tool's number beside them.
std::vector<Node> SymbolShapes(std::size_t tool) {
  static constexpr std::size_t kRoundStep[] = {0, 3, 1, 4, 2, 5};
  const std::size_t plain = tool % kPlainSymbols;
  const Ink ink = ToolInk(plain);
  const Paint fill{ink, Ink::kNone, 0, 0, 0};
  const Paint stroke{Ink::kNone, ink, 1.6, 0, 0};
  std::vector<Node> nodes;
  switch ((plain % kColours + kRoundStep[plain / kColours]) % kShapes) {
    case 0:
      nodes.push_back({Circle{0, 0, 4, fill}});
      break;
    case 1:
      nodes.push_back({Rect{-3.5, -3.5, 7, 7, fill}});
      break;
    case 2:
      nodes.push_back({Polygon{{{0, -4.5}, {4, 3.5}, {-4, 3.5}}, fill}});
      break;
    case 3:
      nodes.push_back({Polygon{{{0, -4.5}, {4.5, 0}, {0, 4.5}, {-4.5, 0}}, fill}});
      break;
    case 4:
      nodes.push_back(
          {Path{{{true, {-4, -4}}, {false, {4, 4}}, {true, {-4, 4}}, {false, {4, -4}}}, stroke}});
      break;
    default:
      nodes.push_back({Circle{0, 0, 3.5, stroke}});
      break;
  }
  if (tool >= kPlainSymbols) {
    Text label;
    label.x = 6;
    label.y = 3;
    label.text = std::to_string(tool + 1);
    label.size = 8;
    label.ink = ink;
    nodes.push_back({label});
  }
  return nodes;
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

std::string CornerText(double x, double y) { return "(" + MmText(x) + ", " + MmText(y) + ") mm"; }

Text Label(std::string id, double x, double y, std::string text, double size = 0) {
  Text t;
  t.id = std::move(id);
  t.x = x;
  t.y = y;
  t.text = std::move(text);
  t.size = size;
  return t;
}

}  // namespace

Picture DrillMapPicture(const DrillReport& report, const RunRecord& record, std::size_t index,
                        std::optional<std::size_t> highlight) {
  const ReportPair& row = report.pairs.at(index);
  const LayerPair& pair = record.pairs.at(index);

  const ReportExtent e = MapFrame(report.extent);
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

  // The findings' holes are ringed; a map without findings stays as it was.
  const std::vector<Finding> findings = ReportFindings(report);
  const std::vector<MapMark> marks = MapMarks(findings, index);

  const double legendX = plotX + plotWidth + 24;
  const double legendHeight =
      50 + kLegendRow * static_cast<double>(row.tools.size() + 1 + (marks.empty() ? 0 : 1));
  const double width = legendX + kLegendWidth;
  const double height = std::max(plotY + plotHeight + 40, plotY + legendHeight) + kMargin;

  Picture pic;
  pic.width = width;
  pic.height = height;
  pic.title = "Drill map " + (row.fileName.empty() ? row.stem : row.fileName) + ": layers " +
              std::to_string(row.topLayer) + " " + row.topName + " to " +
              std::to_string(row.bottomLayer) + " " + row.bottomName + ", " +
              std::to_string(row.hits) + (row.hits == 1 ? " hit" : " hits");
  // A screen reader, and a test driving the window, hears which finding the
  // window has selected.
  if (highlight && *highlight < findings.size()) {
    pic.title += "; selected: " + findings[*highlight].what + " " + findings[*highlight].place;
  }
  // The heading is cut where long layer names would run it out of the
  // picture; the title keeps the whole text.
  const auto headingChars = static_cast<std::size_t>((width - 1.5 * kMargin) / kHeadingCharWidth);
  pic.heading = Label("", kMargin, 20, FitText(pic.title, headingChars), kHeadingSize);
  pic.heading.bold = true;

  pic.board = BoardFrame{originX - e.minX * scale, originY + e.minY * scale, scale};

  pic.symbolTable = true;
  for (std::size_t j = 0; j < row.tools.size(); ++j) {
    pic.symbols.push_back({"sym-T" + std::to_string(j + 1), SymbolShapes(j)});
  }
  // The rings are symbols too, so that a drawing at board scale puts them on
  // the hole's own coordinate.
  const std::size_t ring = pic.symbols.size();
  if (!marks.empty()) {
    pic.symbols.push_back(
        {"sym-finding", {{Circle{0, 0, 8, Paint{Ink::kNone, Ink::kMarker, 1.8, 0, 0}}}}});
    pic.symbols.push_back(
        {"sym-selected", {{Circle{0, 0, 13, Paint{Ink::kNone, Ink::kMarker, 3, 0, 0}}}}});
  }

  std::size_t hitCount = 0;
  for (const DrillTool& tool : pair.Tools) hitCount += tool.Hits.size();
  pic.nodes.reserve(16 + hitCount + 2 * pair.Tools.size() + 4 * row.tools.size());

  pic.Add(GroupStart{"extent", "", ""});
  pic.Add(Rect{plotX, plotY, plotWidth, plotHeight, Paint{Ink::kPlot, Ink::kRule, 1, 0, 0}});
  const ReportExtent& ext = report.extent;
  const std::string lowText = CornerText(ext.empty ? 0 : ext.minX, ext.empty ? 0 : ext.minY);
  const std::string highText = CornerText(ext.empty ? 0 : ext.maxX, ext.empty ? 0 : ext.maxY);
  pic.Add(Label("extent-min", plotX, plotY + plotHeight + 16, lowText, kSmall));
  Text high = Label("extent-max", plotX + plotWidth, plotY - 4, highText, kSmall);
  high.anchor = Anchor::kEnd;
  pic.Add(high);
  pic.Add(GroupEnd{}, true);

  pic.Add(GroupStart{"hits", "", ""}, true);
  // The symbol of a hit stands where a reader of the file puts the hole.
  const DrillFormat& format = record.options.format;
  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    pic.Add(GroupStart{"tool-T" + std::to_string(j + 1), "tool", ""}, true);
    const std::int32_t count =
        std::min<std::int32_t>(tool.HitCount, static_cast<std::int32_t>(tool.Hits.size()));
    for (std::int32_t k = 0; k < count; ++k) {
      const ViaHit& hit = ToolHit(pair, tool, static_cast<std::size_t>(k));
      pic.Add(Use{j, pageX(hit.X), pageY(hit.Y),
                  Point{FileCoordinateMm(hit.X, format), FileCoordinateMm(hit.Y, format)}},
              true);
    }
    pic.Add(GroupEnd{}, true);
  }
  pic.Add(GroupEnd{}, true);

  if (!marks.empty()) {
    pic.Add(GroupStart{"findings", "", ""}, true);
    for (const MapMark& m : marks) {
      const Finding& f = findings[m.finding];
      pic.Add(GroupStart{"finding-" + std::to_string(m.finding + 1), "finding",
                         f.what + " " + f.place});
      const double x = WrittenMillimetres(m.x, report.checks.format);
      const double y = WrittenMillimetres(m.y, report.checks.format);
      pic.Add(Use{ring, pageX(x), pageY(y), Point{x, y}});
      if (highlight && *highlight == m.finding)
        pic.Add(Use{ring + 1, pageX(x), pageY(y), Point{x, y}});
      pic.Add(GroupEnd{}, true);
    }
    pic.Add(GroupEnd{}, true);
  }

  pic.Add(GroupStart{"legend", "", ""}, true);
  double y = plotY + 14;
  Text heading = Label("", legendX, y, "Tools");
  heading.bold = true;
  pic.Add(heading, true);
  for (std::size_t j = 0; j < row.tools.size(); ++j) {
    const ReportTool& t = row.tools[j];
    y += kLegendRow;
    pic.Add(GroupStart{"legend-T" + std::to_string(t.number), "legend-entry", ""});
    pic.Add(Use{j, legendX + 6, y - 4, std::nullopt});
    // Past the 48th tool the symbol carries its number: the text moves
    // right of it.
    const double textX = legendX + (j < kPlainSymbols ? 20 : 34);
    pic.Add(Label("", textX, y,
                  "T" + std::to_string(t.number) + "  " + t.sizeText + " " + UnitSymbol(format) +
                      "  " + std::to_string(t.hits) + (t.hits == 1 ? " hit" : " hits")));
    pic.Add(GroupEnd{}, true);
  }
  if (row.tools.empty()) {
    y += kLegendRow;
    pic.Add(Label("", legendX, y, "No hits in this file."), true);
  }
  if (!marks.empty()) {
    y += kLegendRow;
    pic.Add(GroupStart{"legend-findings", "legend-entry", ""});
    pic.Add(Use{ring, legendX + 6, y - 4, std::nullopt});
    pic.Add(Label("", legendX + 20, y,
                  std::to_string(marks.size()) + (marks.size() == 1 ? " ring" : " rings") +
                      " around the drill checks' findings"));
    pic.Add(GroupEnd{}, true);
  }
  y += kLegendRow + 8;
  pic.Add(Label("", legendX, y, "Frame: all hits of all pairs, after offsets", kSmall), true);
  pic.Add(GroupEnd{}, true);
  return pic;
}

Picture BoardScaleDrillMap(const DrillReport& report, const RunRecord& record, std::size_t index) {
  Picture pic = DrillMapPicture(report, record, index);
  if (!pic.board) return pic;
  const BoardFrame& b = *pic.board;
  auto boardX = [&b](double x) { return (x - b.originX) / b.pixelsPerMm; };
  auto boardY = [&b](double y) { return (b.originY - y) / b.pixelsPerMm; };
  const Rect* frame = nullptr;
  bool inExtent = false;
  for (Node& node : pic.nodes) {
    if (const auto* group = std::get_if<GroupStart>(&node.shape)) inExtent = group->id == "extent";
    if (const auto* rect = std::get_if<Rect>(&node.shape); rect && inExtent && !frame) frame = rect;
    auto* text = std::get_if<Text>(&node.shape);
    if (!frame || !text) continue;
    if (text->id == "extent-min") {
      text->text = CornerText(boardX(frame->x), boardY(frame->y + frame->height));
    } else if (text->id == "extent-max") {
      text->text = CornerText(boardX(frame->x + frame->width), boardY(frame->y));
    }
  }
  return pic;
}

std::string DrillMapSvg(const DrillReport& report, const RunRecord& record, std::size_t index) {
  return picture::SvgText(DrillMapPicture(report, record, index));
}

}  // namespace quorvane::exporting
