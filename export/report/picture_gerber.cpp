#include "export/report/picture_gerber.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "export/file_attributes.h"

namespace quorvane::exporting::picture {
namespace {

using gerber::Nm;

// The thinnest pen the files use, and the widest: a pixel of the picture
// between the two, so that the small symbols of a map of a tiny board are
// not drawn over by their own lines.
constexpr double kThinnestPenMm = 0.001;
constexpr double kWidestPenMm = 0.1;

// Draws the nodes of a picture, or of one symbol placed by a Use, as
// strokes. Positions are worked out in picture pixels (dashes and half-size
// copies are easiest there) and turned into board nanometres at the end.
class Plotter {
 public:
  Plotter(const BoardFrame& frame, double fontSize, GerberDrawing& out)
      : frame_(frame), fontSize_(fontSize), out_(out) {}

  void operator()(const Rect& r) {
    const std::vector<Point> corners{
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    Outline(corners, r.paint);
  }
  void operator()(const Line& l) { Edge({l.x1, l.y1}, {l.x2, l.y2}, l.paint); }
  void operator()(const Circle& c) {
    if (!Drawn(c.paint)) return;
    gerber::AddCircle(out_.strokes, At({c.cx, c.cy}), Length(c.r));
    if (Solid(c.paint)) gerber::AddCircle(out_.strokes, At({c.cx / 2, c.cy / 2}), Length(c.r / 2));
  }
  void operator()(const Polygon& p) { Outline(p.points, p.paint); }
  void operator()(const Path& p) {
    if (!Drawn(p.paint)) return;
    Point pen;
    for (const Path::Step& s : p.steps) {
      if (!s.move) Edge(pen, s.to, p.paint);
      pen = s.to;
    }
  }
  void operator()(const Text& t) {
    if (t.text.empty()) return;
    const std::int64_t height = Length(kCapitalHeight * (t.size != 0 ? t.size : fontSize_));
    const std::int64_t width = gerber::TextWidth(t.text, height);
    const std::int64_t shift = t.anchor == Anchor::kMiddle ? width / 2
                               : t.anchor == Anchor::kEnd  ? width
                                                           : 0;
    const gerber::Point origin = At({t.x, t.y});
    gerber::Strokes letters;
    gerber::AddText(letters, t.text, {origin.x - shift, origin.y}, height);
    // Clockwise on the page is clockwise on the board too: with Y up that is
    // the negative angle.
    const double a = -t.rotation * std::numbers::pi / 180;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    auto turn = [&](gerber::Point p) {
      if (t.rotation == 0) return p;
      const auto dx = static_cast<double>(p.x - origin.x);
      const auto dy = static_cast<double>(p.y - origin.y);
      return gerber::Point{origin.x + std::llround(dx * cosA - dy * sinA),
                           origin.y + std::llround(dx * sinA + dy * cosA)};
    };
    for (const gerber::Stroke& s : letters) gerber::AddLine(out_.strokes, turn(s.from), turn(s.to));
  }
  void operator()(const Use& u) {
    // A hit's symbol stands on the drill file's coordinate, not on the
    // picture's rounding of it.
    const gerber::Point origin =
        u.board ? gerber::Point{Nm(u.board->x), Nm(u.board->y)} : At({u.x, u.y});
    out_.placed.push_back(origin);
    if (symbols_ == nullptr || u.symbol >= symbols_->size()) return;
    Plotter inner(frame_, fontSize_, out_);
    inner.symbolOrigin_ = origin;
    inner.Nodes((*symbols_)[u.symbol].nodes);
  }
  void operator()(const GroupStart&) {}
  void operator()(const GroupEnd&) {}

  void Nodes(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) std::visit(*this, n.shape);
  }

  const std::vector<Symbol>* symbols_ = nullptr;

 private:
  static bool Drawn(const Paint& p) { return p.fill != Ink::kNone || p.stroke != Ink::kNone; }

  // A filled shape with no outline of its own, in a symbol: a second
  // outline at half its size tells it from the ring or square of another
  // tool, which on the screen its colour and fill would.
  bool Solid(const Paint& p) const {
    return symbolOrigin_.has_value() && p.fill != Ink::kNone && p.stroke == Ink::kNone;
  }

  gerber::Point At(Point p) const {
    if (symbolOrigin_) {
      // Symbols are drawn around their origin with Y down, as on the page.
      return {symbolOrigin_->x + Length(p.x), symbolOrigin_->y - Length(p.y)};
    }
    return {Nm((p.x - frame_.originX) / frame_.pixelsPerMm),
            Nm((frame_.originY - p.y) / frame_.pixelsPerMm)};
  }
  std::int64_t Length(double pixels) const { return Nm(pixels / frame_.pixelsPerMm); }

  void Outline(const std::vector<Point>& points, const Paint& paint) {
    if (!Drawn(paint) || points.empty()) return;
    auto edges = [&](double k) {
      for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % points.size()];
        Edge({a.x * k, a.y * k}, {b.x * k, b.y * k}, paint);
      }
    };
    edges(1);
    if (Solid(paint)) edges(0.5);
  }

  // A straight edge, in dashes where the paint has them.
  void Edge(Point a, Point b, const Paint& paint) {
    if (!(paint.dash > 0)) {
      gerber::AddLine(out_.strokes, At(a), At(b));
      return;
    }
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const double period = paint.dash + std::max(paint.gap, 0.0);
    for (double from = 0; from < length; from += period) {
      const double to = std::min(from + paint.dash, length);
      const Point p{a.x + (b.x - a.x) * from / length, a.y + (b.y - a.y) * from / length};
      const Point q{a.x + (b.x - a.x) * to / length, a.y + (b.y - a.y) * to / length};
      gerber::AddLine(out_.strokes, At(p), At(q));
    }
  }

  BoardFrame frame_;
  double fontSize_;
  GerberDrawing& out_;
  std::optional<gerber::Point> symbolOrigin_;
};

// A Gerber string field or comment: the characters that would end it as
// \uXXXX escapes.
std::string CommentText(const std::string& text) {
  std::string out = AttributeField(text);
  // Commas end an attribute's field, not a comment: readable there.
  for (std::size_t at; (at = out.find("\\u002C")) != std::string::npos;) out.replace(at, 6, ",");
  return out;
}

std::string Coordinate(std::int64_t nm) { return std::to_string(nm); }

std::string Millimetres(std::int64_t nm) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(nm) / 1e6);
  return buffer;
}

}  // namespace

GerberDrawing GerberDrawingOf(const Picture& picture) {
  const BoardFrame frame = picture.board && picture.board->pixelsPerMm > 0
                               ? *picture.board
                               : BoardFrame{0, picture.height, 1};
  GerberDrawing drawing;
  drawing.title = picture.title;
  drawing.penWidth = Nm(std::clamp(1 / frame.pixelsPerMm, kThinnestPenMm, kWidestPenMm));
  Plotter plotter(frame, picture.fontSize, drawing);
  plotter.symbols_ = &picture.symbols;
  if (!picture.heading.text.empty()) plotter(picture.heading);
  plotter.Nodes(picture.nodes);
  return drawing;
}

std::string GerberText(const GerberDrawing& drawing, const std::string& fileFunction,
                       const std::string& creationDate, const std::string& designName) {
  std::string out;
  out.reserve(64 + 40 * drawing.strokes.size());
  out += "G04 " + CommentText(drawing.title) + "*\n";
  out += std::string("%TF.GenerationSoftware,Quorvane,quorvane,") + kSoftwareVersion + "*%\n";
  if (!creationDate.empty()) out += "%TF.CreationDate," + creationDate + "*%\n";
  out += "%TF.FileFunction," + fileFunction + "*%\n";
  out += "%TF.FilePolarity,Positive*%\n";
  out += "%TF.SameCoordinates," + AttributeField(designName) + "*%\n";
  out += "%FSLAX46Y46*%\n";
  out += "%MOMM*%\n";
  out += "%LPD*%\n";
  // One round pen draws every stroke: round ends join cleanly, and every
  // reader draws a stroke the same way, which is not true of flashes.
  out += "%ADD10C," + Millimetres(drawing.penWidth) + "*%\n";
  out += "D10*\n";
  out += "G75*\n";
  bool have = false;
  gerber::Point pen;
  auto moveTo = [&](gerber::Point p) {
    if (have && p.x == pen.x && p.y == pen.y) return;
    out += "X" + Coordinate(p.x) + "Y" + Coordinate(p.y) + "D02*\n";
    pen = p;
    have = true;
  };
  for (const gerber::Stroke& stroke : drawing.strokes) {
    if (stroke.kind == gerber::Stroke::Kind::kLine) {
      moveTo(stroke.from);
      out += "G01X" + Coordinate(stroke.to.x) + "Y" + Coordinate(stroke.to.y) + "D01*\n";
      pen = stroke.to;
    } else {
      // A full circle: counterclockwise from its rightmost point back to it.
      const gerber::Point start{stroke.from.x + stroke.radius, stroke.from.y};
      moveTo(start);
      out += "G03X" + Coordinate(start.x) + "Y" + Coordinate(start.y) + "I" +
             Coordinate(-stroke.radius) + "J0D01*\n";
      pen = start;
    }
  }
  out += "M02*\n";
  return out;
}

}  // namespace quorvane::exporting::picture
