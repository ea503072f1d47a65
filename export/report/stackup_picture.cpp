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
#include <string>
#include <vector>

#include "export/report/picture_svg.h"
#include "export/report/report_svg.h"

namespace quorvane::exporting {
namespace {

using namespace picture;

constexpr double kMargin = 16;
constexpr double kTitleHeight = 28;
constexpr double kCountStrip = 64;  // room for a count of up to 8 digits, read upwards
constexpr double kBand = 24;
constexpr double kFooter = 40;
constexpr double kBarWidth = 8;
constexpr double kBarPitch = 14;
constexpr double kGroupGap = 12;
constexpr double kSmall = 11;
constexpr std::size_t kNameChars = 24;
constexpr std::size_t kFileChars = 40;

// A file's state in the words of the Files table.
std::string BandCaption(const ReportPair& p, bool dryRun) {
  std::string file = FitText(p.fileName.empty() ? p.stem : p.fileName, kFileChars);
  if (!p.written) return file + (dryRun ? "  (check only)" : "  (not written)");
  return file + "  " + std::to_string(p.hits) + (p.hits == 1 ? " hit" : " hits");
}

Text Label(double x, double y, std::string text, double size = 0, Anchor anchor = Anchor::kStart) {
  Text t;
  t.x = x;
  t.y = y;
  t.text = std::move(text);
  t.size = size;
  t.anchor = anchor;
  return t;
}

Paint Fill(Ink ink) { return Paint{ink, Ink::kNone, 0, 0, 0}; }
Paint Stroke(Ink ink, double width) { return Paint{Ink::kNone, ink, width, 0, 0}; }

}  // namespace

Picture StackupPicture(const DrillReport& report) {
  const std::int32_t layers = static_cast<std::int32_t>(report.layerNames.size());
  const std::int32_t drawn = std::max(layers, 2);

  std::vector<std::string> layerTexts;
  std::size_t nameWidth = 0;
  for (std::int32_t n = 1; n <= drawn; ++n) {
    const std::string name = n <= layers ? report.layerNames[static_cast<std::size_t>(n - 1)] : "";
    layerTexts.push_back(std::to_string(n) + "  " + FitText(name, kNameChars));
    nameWidth = std::max(nameWidth, layerTexts.back().size());
  }
  std::size_t bandWidth = 0;
  for (const ReportPair& p : report.pairs)
    bandWidth = std::max(bandWidth, BandCaption(p, report.dryRun).size());

  const double namesX = kMargin;
  const double bandsX = namesX + static_cast<double>(nameWidth) * kCharWidth + 16;
  const double barsX = bandsX + static_cast<double>(bandWidth) * kCharWidth + 24;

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

  const std::string title = "Stack-up of " + report.designName + ": " + std::to_string(layers) +
                            " layers, " + std::to_string(report.pairs.size()) + " layer pairs, " +
                            std::to_string(report.spans.size()) + " via spans";

  const double top = kTitleHeight + kCountStrip;
  auto layerY = [&](std::int32_t n) { return top + kBand * (std::clamp(n, 1, drawn) - 1); };
  const double bottom = layerY(drawn);
  // The layer numbers again at the right end of the lines, for the far side
  // of a wide picture. A small stack-up is still as wide as its title.
  const double titleWidth =
      1.5 * kMargin + static_cast<double>(CharCount(title)) * kHeadingCharWidth;
  const double width = std::max(std::max(x + kMargin, barsX + 160) + 24, titleWidth);
  const double height = bottom + kFooter;
  const double lineEnd = width - kMargin - 24;

  Picture pic;
  pic.width = width;
  pic.height = height;
  pic.title = title;
  pic.heading = Label(kMargin, 19, title, kHeadingSize);
  pic.heading.bold = true;
  pic.nodes.reserve(8 + 4 * report.pairs.size() + 6 * static_cast<std::size_t>(drawn) +
                    6 * report.spans.size() + 4 * groups.size());

  pic.Add(GroupStart{"bands", "", ""}, true);
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    const ReportPair& p = report.pairs[k];
    const double y0 = layerY(p.topLayer);
    const double y1 = layerY(p.bottomLayer);
    pic.Add(GroupStart{"band-" + p.stem, "band",
                       p.stem + ": " + p.fileName + ", " + std::to_string(p.hits) + " hits"});
    pic.Add(Rect{bandsX - 8, y0, lineEnd - bandsX + 8, y1 - y0,
                 Fill(k % 2 ? Ink::kBandB : Ink::kBandA)});
    pic.Add(Label(bandsX, (y0 + y1) / 2 + 4, BandCaption(p, report.dryRun)), true);
    pic.Add(GroupEnd{}, true);
  }
  pic.Add(GroupEnd{}, true);

  pic.Add(GroupStart{"layers", "", ""}, true);
  for (std::int32_t n = 1; n <= drawn; ++n) {
    const double y = layerY(n);
    pic.Add(GroupStart{"layer-" + std::to_string(n), "layer", ""});
    pic.Add(Line{bandsX - 8, y, lineEnd, y, Stroke(Ink::kCopper, 2)});
    pic.Add(Label(namesX, y + 4, layerTexts[static_cast<std::size_t>(n - 1)]), true);
    pic.Add(Label(lineEnd + 4, y + 4, std::to_string(n), kSmall), true);
    pic.Add(GroupEnd{}, true);
  }
  pic.Add(GroupEnd{}, true);

  pic.Add(GroupStart{"spans", "", ""}, true);
  for (const Column& c : columns) {
    const ReportSpan& s = *c.span;
    const double y0 = layerY(s.startLayer);
    const double y1 = layerY(s.endLayer);
    const std::string count = std::to_string(s.vias);
    pic.Add(GroupStart{
        "span-" + std::to_string(s.startLayer) + "-" + std::to_string(s.endLayer), "span",
        "layers " + std::to_string(s.startLayer) + " to " + std::to_string(s.endLayer) + ": " +
            count + (s.vias == 1 ? " via" : " vias")});
    const double mid = c.x + kBarPitch / 2;
    if (y0 > top) {
      Paint dotted = Stroke(Ink::kLead, 1);
      dotted.dash = 2;
      dotted.gap = 3;
      pic.Add(Line{mid, top, mid, y0, dotted});
    }
    pic.Add(
        Rect{mid - kBarWidth / 2, y0, kBarWidth, std::max(y1 - y0, 2.0), Fill(ToolInk(c.group))});
    // Read upwards from just above the top layer, in the bar's own column.
    Text upwards = Label(mid + 4, top - 6, count, kSmall);
    upwards.rotation = -90;
    pic.Add(upwards);
    pic.Add(GroupEnd{}, true);
  }
  pic.Add(GroupEnd{}, true);

  pic.Add(GroupStart{"groups", "", ""}, true);
  for (const auto& [start, range] : groups) {
    const double y = bottom + 8;
    pic.Add(GroupStart{"group-" + std::to_string(start), "group", ""});
    pic.Add(Line{range.first + 2, y, range.second - 2, y, Stroke(Ink::kRule, 1)});
    pic.Add(Label((range.first + range.second) / 2, y + 14, std::to_string(start), kSmall,
                  Anchor::kMiddle),
            true);
    pic.Add(GroupEnd{}, true);
  }
  if (!groups.empty()) {
    pic.Add(Label(barsX - 8, bottom + 22, "from layer", kSmall, Anchor::kEnd), true);
  }
  pic.Add(GroupEnd{}, true);
  return pic;
}

std::string StackupSvg(const DrillReport& report) {
  return picture::SvgText(StackupPicture(report));
}

}  // namespace quorvane::exporting
