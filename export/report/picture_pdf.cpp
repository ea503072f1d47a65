/*
 * Turns a picture into PDF content streams. AddPicturePage first writes each symbol as a form,
 * then the page, whose opening matrix scales pixels to points and turns Y over, so that the
 * operators after it can use picture pixels with Y down. A Painter writes one stream: it visits
 * the nodes in order, and for a shape Begin sets the graphics state, the shape adds its outline
 * and End paints it. The members of a Painter remember the state last written, so one Painter must
 * not serve two streams.
 */
#include "export/report/picture_pdf.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace quorvane::exporting::picture {
namespace {

using pdf::Num;

// The operator is rg for fills and RG for strokes; PDF takes each channel from 0 to 1, so 51
// becomes 0.2.
std::string Colour(Ink ink, const char* op) {
  const Rgb c = ColourOf(ink);
  return Num(c.r / 255.0) + " " + Num(c.g / 255.0) + " " + Num(c.b / 255.0) + " " + op + "\n";
}

// A width of 0 counts as no stroke: PDF would draw it as the thinnest line the device has instead
// of leaving it out.
bool Stroked(const Paint& p) { return p.stroke != Ink::kNone && p.strokeWidth > 0; }

// Writes one content stream: the page's or a symbol's form. The graphics
// state is set only where it changes, which keeps a map of 100,000 hits
// small.
class Painter {
 public:
  Painter(pdf::Document& document, double fontSize, std::string& out)
      : document_(document), fontSize_(fontSize), out_(out) {}

  void operator()(const Rect& r) {
    // Leaving before the outline is written matters: a path in the stream must be followed by the
    // operator that paints it.
    if (!Begin(r.paint)) return;
    out_ += Num(r.x) + " " + Num(r.y) + " " + Num(r.width) + " " + Num(r.height) + " re\n";
    End(r.paint);
  }
  void operator()(const Line& l) {
    Paint paint = l.paint;
    // A line has no area. Without its fill, Begin turns away a line that has no stroke, and End
    // picks S and not B.
    paint.fill = Ink::kNone;
    if (!Begin(paint)) return;
    out_ += Num(l.x1) + " " + Num(l.y1) + " m " + Num(l.x2) + " " + Num(l.y2) + " l\n";
    End(paint);
  }
  void operator()(const Circle& c) {
    if (!Begin(c.paint)) return;
    // Four cubic arcs, each a quarter.
    const double k = 0.5522847498 * c.r;
    // k is the distance of an arc's control points from its ends, along the tangent: about 5.52
    // for a radius of 10.
    const double x = c.cx, y = c.cy, r = c.r;
    out_ += Num(x + r) + " " + Num(y) + " m\n";
    out_ += Num(x + r) + " " + Num(y + k) + " " + Num(x + k) + " " + Num(y + r) + " " + Num(x) +
            " " + Num(y + r) + " c\n";
    out_ += Num(x - k) + " " + Num(y + r) + " " + Num(x - r) + " " + Num(y + k) + " " + Num(x - r) +
            " " + Num(y) + " c\n";
    out_ += Num(x - r) + " " + Num(y - k) + " " + Num(x - k) + " " + Num(y - r) + " " + Num(x) +
            " " + Num(y - r) + " c\n";
    out_ += Num(x + k) + " " + Num(y - r) + " " + Num(x + r) + " " + Num(y - k) + " " + Num(x + r) +
            " " + Num(y) + " c h\n";
    End(c.paint);
  }
  void operator()(const Polygon& p) {
    if (p.points.empty() || !Begin(p.paint)) return;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
      out_ += Num(p.points[i].x) + " " + Num(p.points[i].y) + (i == 0 ? " m " : " l ");
    }
    out_ += "h\n";
    End(p.paint);
  }
  void operator()(const Path& p) {
    if (p.steps.empty() || !Begin(p.paint)) return;
    bool open = false;
    for (const Path::Step& s : p.steps) {
      // A path must start with a move; the picture's first step may not.
      out_ += Num(s.to.x) + " " + Num(s.to.y) + (s.move || !open ? " m " : " l ");
      open = true;
    }
    // No h here: the stroke of a path stays open, while a fill closes each part by itself.
    out_ += "\n";
    End(p.paint);
  }
  void operator()(const Text& t) {
    if (t.text.empty()) return;
    const pdf::Face face = t.bold ? pdf::Face::kBold : pdf::Face::kRegular;
    const double size = t.size != 0 ? t.size : fontSize_;
    const double width = pdf::TextWidth(face, t.text, size);
    const double shift = t.anchor == Anchor::kMiddle ? width / 2
                         : t.anchor == Anchor::kEnd  ? width
                                                     : 0;
    // The page has Y down; text must stand upright, turned clockwise by
    // its rotation about its anchor point.
    const double a = t.rotation * std::numbers::pi / 180;
    const double cosA = std::cos(a);
    const double sinA = std::sin(a);
    SetFill(t.ink);
    // The matrix holds the direction of the baseline, then that of the letters' height, then the
    // start. Unturned it is 1 0 0 -1, where the -1 undoes the page's flip. At 90 degrees it is 0 1
    // 1 0, so the text runs down the page, and a middle-anchored text 40 wide starts 20 above its
    // anchor.
    out_ += "BT " + Num(cosA) + " " + Num(sinA) + " " + Num(sinA) + " " + Num(-cosA) + " " +
            Num(t.x - shift * cosA) + " " + Num(t.y - shift * sinA) + " Tm " +
            document_.ShowText(face, t.text, size) + " ET\n";
  }
  // q and Q confine the shift to this one symbol, so the state remembered in the members still
  // holds afterwards. The painters of the symbols themselves have no form names, so a Use inside a
  // symbol draws nothing.
  void operator()(const Use& u) {
    if (u.symbol >= forms_.size()) return;
    out_ += "q 1 0 0 1 " + Num(u.x) + " " + Num(u.y) + " cm /" + forms_[u.symbol] + " Do Q\n";
  }
  void operator()(const GroupStart&) {}
  void operator()(const GroupEnd&) {}

  void Nodes(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) std::visit(*this, n.shape);
  }

  std::vector<std::string> forms_;

 private:
  bool Begin(const Paint& p) {
    const bool stroke = Stroked(p);
    if (p.fill == Ink::kNone && !stroke) return false;
    if (p.fill != Ink::kNone) SetFill(p.fill);
    if (stroke) {
      if (stroke_ != p.stroke) out_ += Colour(p.stroke, "RG");
      stroke_ = p.stroke;
      if (width_ != p.strokeWidth) out_ += Num(p.strokeWidth) + " w\n";
      width_ = p.strokeWidth;
      // Every solid paint becomes 0,0 whatever its gap, so that two solid paints compare equal and
      // no d operator is repeated.
      const std::pair<double, double> dash{p.dash > 0 ? p.dash : 0, p.dash > 0 ? p.gap : 0};
      if (dash_ != dash) {
        out_ += dash.first > 0 ? "[" + Num(dash.first) + " " + Num(dash.second) + "] 0 d\n"
                               : std::string("[] 0 d\n");
      }
      dash_ = dash;
    }
    return true;
  }
  // Needs the paint that Begin accepted: with no fill, a stroke is then certain, and S is right. B
  // fills first and strokes on top.
  void End(const Paint& p) {
    const bool fill = p.fill != Ink::kNone;
    const bool stroke = Stroked(p);
    out_ += fill && stroke ? "B\n" : fill ? "f\n" : "S\n";
  }
  void SetFill(Ink ink) {
    if (fill_ != ink) out_ += Colour(ink, "rg");
    fill_ = ink;
  }

  pdf::Document& document_;
  double fontSize_;
  std::string& out_;
  // Empty means not yet set in this stream, so the first use writes its operator whatever state a
  // form takes over from the page.
  std::optional<Ink> fill_;
  std::optional<Ink> stroke_;
  std::optional<double> width_;
  std::optional<std::pair<double, double>> dash_;
};

}  // namespace

double PageScale(const Picture& picture) {
  double scale = kPointsPerPixel;
  if (picture.width * scale > kLargestPage) scale = kLargestPage / picture.width;
  if (picture.height * scale > kLargestPage) scale = kLargestPage / picture.height;
  return scale;
}

void AddPicturePage(pdf::Document& document, const Picture& picture) {
  // Each symbol once, as a form in the picture's own units.
  std::vector<std::string> forms;
  std::string xobjects;
  for (std::size_t i = 0; i < picture.symbols.size(); ++i) {
    std::string content;
    Painter painter(document, picture.fontSize, content);
    painter.Nodes(picture.symbols[i].nodes);
    // A form is clipped to its BBox: what a symbol draws more than 1000 pixels from its origin
    // along either axis is cut off.
    const int form = document.AddStream(
        "/Type /XObject /Subtype /Form /BBox [-1000 -1000 1000 1000] /Resources " +
            document.Resources(),
        content);
    // The name must be the same in the page's resources and in the Do operator, and its place in
    // the list is the symbol's index.
    forms.push_back("S" + std::to_string(i));
    xobjects += "/" + forms.back() + " " + std::to_string(form) + " 0 R ";
  }
  const double scale = PageScale(picture);
  const double width = picture.width * scale;
  const double height = picture.height * scale;
  std::string content;
  content.reserve(256 + 40 * picture.nodes.size());
  // Picture row 0 lands on the page's top edge and the last row on 0: at 0.75 a picture 400 high
  // gets a page of 300 points, and y 400 becomes 300 - 300.
  content += Num(scale) + " 0 0 " + Num(-scale) + " 0 " + Num(height) + " cm\n";
  Painter painter(document, picture.fontSize, content);
  painter.forms_ = std::move(forms);
  painter(Rect{0, 0, picture.width, picture.height, Paint{picture.background}});
  if (!picture.heading.text.empty()) painter(picture.heading);
  painter.Nodes(picture.nodes);
  document.AddPage(width, height, content, xobjects);
}

std::string PicturePdf(const Picture& picture, const std::string& isoDate) {
  pdf::Document document;
  AddPicturePage(document, picture);
  return document.Finish(picture.title, isoDate);
}

}  // namespace quorvane::exporting::picture
