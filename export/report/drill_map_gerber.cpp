#include "export/report/drill_map_gerber.h"

#include <algorithm>
#include <charconv>

#include "export/drill_writer.h"
#include "export/file_attributes.h"

namespace quorvane::exporting {
namespace {

using gerber::AddCircle;
using gerber::AddLine;
using gerber::AddText;
using gerber::Nm;
using gerber::Point;
using gerber::Strokes;

// A hit's centre exactly where the drill file puts it: its coordinate text
// in thousandths, as nanometres.
std::int64_t HitNm(double mm) {
  const std::string text = CoordinateText(mm);
  std::int64_t thousandths = 0;
  std::from_chars(text.data(), text.data() + text.size(), thousandths);
  return thousandths * 1000;
}

// The same six shapes as the SVG maps, in outline: a ringed cross, a square,
// a triangle, a diamond, a cross and a ring.
void AddSymbol(Strokes& s, std::size_t tool, Point c, std::int64_t r) {
  const std::int64_t k = r * 7 / 8;
  auto at = [c](std::int64_t dx, std::int64_t dy) { return Point{c.x + dx, c.y + dy}; };
  switch ((tool / 8 + tool) % 6) {
    case 0:
      AddCircle(s, c, r);
      AddLine(s, at(-r / 2, 0), at(r / 2, 0));
      AddLine(s, at(0, -r / 2), at(0, r / 2));
      break;
    case 1:
      AddLine(s, at(-k, -k), at(k, -k));
      AddLine(s, at(k, -k), at(k, k));
      AddLine(s, at(k, k), at(-k, k));
      AddLine(s, at(-k, k), at(-k, -k));
      break;
    case 2:
      AddLine(s, at(0, r), at(k, -k));
      AddLine(s, at(k, -k), at(-k, -k));
      AddLine(s, at(-k, -k), at(0, r));
      break;
    case 3:
      AddLine(s, at(0, r), at(r, 0));
      AddLine(s, at(r, 0), at(0, -r));
      AddLine(s, at(0, -r), at(-r, 0));
      AddLine(s, at(-r, 0), at(0, r));
      break;
    case 4:
      AddLine(s, at(-k, -k), at(k, k));
      AddLine(s, at(-k, k), at(k, -k));
      break;
    default:
      AddCircle(s, c, k);
      break;
  }
}

void AddRectangle(Strokes& s, Point low, Point high) {
  AddLine(s, low, {high.x, low.y});
  AddLine(s, {high.x, low.y}, high);
  AddLine(s, high, {low.x, high.y});
  AddLine(s, {low.x, high.y}, low);
}

// A Gerber string field or comment: the characters that would end it as
// \uXXXX escapes.
std::string CommentText(const std::string& text) {
  std::string out = AttributeField(text);
  // Commas end an attribute's field, not a comment: readable there.
  for (std::size_t at; (at = out.find("\\u002C")) != std::string::npos;) out.replace(at, 6, ",");
  return out;
}

}  // namespace

std::string GerberCoordinate(std::int64_t nm) { return std::to_string(nm); }

GerberDrawing DrillMapDrawing(const DrillReport& report, const RunRecord& record,
                              std::size_t index) {
  const ReportPair& row = report.pairs.at(index);
  const LayerPair& pair = record.pairs.at(index);
  GerberDrawing drawing;
  drawing.title = "Drill map " + (row.fileName.empty() ? row.stem : row.fileName) + ": layers " +
                  row.stem + ", " + row.topName + " to " + row.bottomName;

  const ReportExtent e = MapFrame(report.extent);
  // Symbols and letters sized to the board, so that a drawing reads at any
  // board size when the CAM fits it to the screen.
  const double span = std::max(e.maxX - e.minX, e.maxY - e.minY);
  const std::int64_t radius = Nm(std::clamp(span / 120, 0.25, 1.5));
  const std::int64_t letters = Nm(std::clamp(span / 50, 0.6, 4.0));
  const std::int64_t pad = 2 * radius;
  const Point low{Nm(e.minX) - pad, Nm(e.minY) - pad};
  const Point high{Nm(e.maxX) + pad, Nm(e.maxY) + pad};

  Strokes& s = drawing.strokes;
  AddRectangle(s, low, high);
  AddText(s, drawing.title, {low.x, high.y + letters}, letters);

  for (std::size_t j = 0; j < pair.Tools.size(); ++j) {
    const DrillTool& tool = pair.Tools[j];
    const std::int32_t count =
        std::min<std::int32_t>(tool.HitCount, static_cast<std::int32_t>(tool.Hits.size()));
    for (std::int32_t k = 0; k < count; ++k) {
      const ViaHit& hit = ToolHit(pair, tool, static_cast<std::size_t>(k));
      const Point centre{HitNm(hit.X), HitNm(hit.Y)};
      AddSymbol(s, j, centre, radius);
      drawing.hits.push_back({j, centre});
    }
  }

  // The legend right of the frame, from its top down.
  const std::int64_t rowStep = letters * 2;
  const std::int64_t legendX = high.x + 3 * letters;
  std::int64_t y = high.y - letters;
  AddText(s, "Tools", {legendX, y}, letters);
  for (std::size_t j = 0; j < row.tools.size(); ++j) {
    const ReportTool& t = row.tools[j];
    y -= rowStep;
    AddSymbol(s, j, {legendX + letters / 2, y + letters / 2}, std::max(radius, letters / 2));
    AddText(s,
            "T" + std::to_string(t.number) + " " + t.sizeText + " mm " + std::to_string(t.hits) +
                (t.hits == 1 ? " hit" : " hits"),
            {legendX + 2 * letters, y}, letters);
  }
  if (row.tools.empty()) {
    y -= rowStep;
    AddText(s, "No hits in this file.", {legendX, y}, letters);
  }
  y -= rowStep;
  AddText(s, "Frame: all hits of all pairs, after offsets", {legendX, y}, letters * 2 / 3);
  return drawing;
}

std::string GerberText(const GerberDrawing& drawing, const std::string& creationDate,
                       const std::string& designName) {
  std::string out;
  out += "G04 " + CommentText(drawing.title) + "*\n";
  out += std::string("%TF.GenerationSoftware,Quorvane,quorvane,") + kSoftwareVersion + "*%\n";
  if (!creationDate.empty()) out += "%TF.CreationDate," + creationDate + "*%\n";
  out += "%TF.FileFunction,Drillmap*%\n";
  out += "%TF.FilePolarity,Positive*%\n";
  out += "%TF.SameCoordinates," + AttributeField(designName) + "*%\n";
  out += "%FSLAX46Y46*%\n";
  out += "%MOMM*%\n";
  out += "%LPD*%\n";
  // One thin round aperture draws every stroke: round ends join cleanly.
  out += "%ADD10C,0.100000*%\n";
  out += "D10*\n";
  out += "G75*\n";
  bool have = false;
  Point pen;
  auto moveTo = [&](Point p) {
    if (have && p.x == pen.x && p.y == pen.y) return;
    out += "X" + GerberCoordinate(p.x) + "Y" + GerberCoordinate(p.y) + "D02*\n";
    pen = p;
    have = true;
  };
  for (const gerber::Stroke& stroke : drawing.strokes) {
    if (stroke.kind == gerber::Stroke::Kind::kLine) {
      moveTo(stroke.from);
      out +=
          "G01X" + GerberCoordinate(stroke.to.x) + "Y" + GerberCoordinate(stroke.to.y) + "D01*\n";
      pen = stroke.to;
    } else {
      // A full circle: counterclockwise from its rightmost point back to it.
      const Point start{stroke.from.x + stroke.radius, stroke.from.y};
      moveTo(start);
      out += "G03X" + GerberCoordinate(start.x) + "Y" + GerberCoordinate(start.y) + "I" +
             GerberCoordinate(-stroke.radius) + "J0D01*\n";
    }
  }
  out += "M02*\n";
  return out;
}

std::string DrillMapGerber(const DrillReport& report, const RunRecord& record, std::size_t index,
                           const std::string& creationDate) {
  return GerberText(DrillMapDrawing(report, record, index), creationDate, report.designName);
}

}  // namespace quorvane::exporting
