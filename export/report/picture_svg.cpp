#include "export/report/picture_svg.h"

#include <cmath>
#include <cstdio>
#include <type_traits>

#include "export/report/report_escape.h"

namespace quorvane::exporting::picture {
namespace {

std::string Hex(Ink ink) {
  if (ink == Ink::kNone) return "none";
  const Rgb c = ColourOf(ink);
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", c.r, c.g, c.b);
  return buffer;
}

std::string Attr(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

// fill always (an outline says "none"), the stroke only when there is one.
std::string PaintAttrs(const Paint& p, bool withFill = true) {
  std::string out;
  if (withFill) out += Attr("fill", Hex(p.fill));
  if (p.stroke != Ink::kNone) {
    out += Attr("stroke", Hex(p.stroke)) + Attr("stroke-width", Px(p.strokeWidth));
    if (p.dash > 0) out += Attr("stroke-dasharray", Px(p.dash) + "," + Px(p.gap));
  }
  return out;
}

class Writer {
 public:
  Writer(std::string& out, double fontSize, const std::string& idPrefix)
      : out_(out), fontSize_(fontSize), prefix_(idPrefix) {}

  std::string Id(const std::string& id) const { return XmlText(prefix_ + id); }

  void operator()(const Rect& r) {
    out_ += "<rect" + Attr("x", Px(r.x)) + Attr("y", Px(r.y)) + Attr("width", Px(r.width)) +
            Attr("height", Px(r.height)) + PaintAttrs(r.paint) + "/>";
  }
  void operator()(const Line& l) {
    out_ += "<line" + Attr("x1", Px(l.x1)) + Attr("y1", Px(l.y1)) + Attr("x2", Px(l.x2)) +
            Attr("y2", Px(l.y2)) + PaintAttrs(l.paint, false) + "/>";
  }
  void operator()(const Circle& c) {
    out_ += "<circle" + Attr("cx", Px(c.cx)) + Attr("cy", Px(c.cy)) + Attr("r", Px(c.r)) +
            PaintAttrs(c.paint) + "/>";
  }
  void operator()(const Polygon& p) {
    std::string points;
    for (const Point& pt : p.points) {
      if (!points.empty()) points += ' ';
      points += Px(pt.x) + "," + Px(pt.y);
    }
    out_ += "<polygon" + Attr("points", points) + PaintAttrs(p.paint) + "/>";
  }
  void operator()(const Path& p) {
    std::string d;
    for (const Path::Step& s : p.steps) {
      if (!d.empty()) d += ' ';
      d += (s.move ? "M" : "L") + Px(s.to.x) + "," + Px(s.to.y);
    }
    out_ += "<path" + Attr("d", d) + PaintAttrs(p.paint) + "/>";
  }
  void operator()(const Text& t) {
    out_ += "<text";
    if (!t.id.empty()) out_ += Attr("id", Id(t.id));
    out_ += Attr("x", Px(t.x)) + Attr("y", Px(t.y));
    if (t.rotation != 0) {
      out_ += Attr("transform", "rotate(" + Px(t.rotation) + " " + Px(t.x) + " " + Px(t.y) + ")");
    }
    if (t.anchor == Anchor::kMiddle) out_ += Attr("text-anchor", "middle");
    if (t.anchor == Anchor::kEnd) out_ += Attr("text-anchor", "end");
    if (t.bold) out_ += Attr("font-weight", "bold");
    if (t.size != 0 && t.size != fontSize_) out_ += Attr("font-size", Px(t.size));
    if (t.ink != Ink::kText) out_ += Attr("fill", Hex(t.ink));
    out_ += ">" + XmlText(t.text) + "</text>";
  }
  void operator()(const Use& u) {
    out_ += "<use xlink:href=\"#" + Id(symbolIds_->at(u.symbol)) + "\"" + Attr("x", Px(u.x)) +
            Attr("y", Px(u.y)) + "/>";
  }
  void operator()(const GroupStart& g) {
    out_ += "<g";
    if (!g.cls.empty()) out_ += Attr("class", XmlText(g.cls));
    if (!g.id.empty()) out_ += Attr("id", Id(g.id));
    out_ += ">";
    if (!g.title.empty()) out_ += "<title>" + XmlText(g.title) + "</title>";
  }
  void operator()(const GroupEnd&) { out_ += "</g>"; }

  void Nodes(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) {
      std::visit(*this, n.shape);
      if (n.endsLine) out_ += '\n';
    }
  }

  const std::vector<std::string>* symbolIds_ = nullptr;

 private:
  std::string& out_;
  double fontSize_;
  const std::string& prefix_;
};

}  // namespace

std::string Px(double value) {
  if (!std::isfinite(value)) value = 0;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  // Trailing zeros only lengthen the pictures of large boards.
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

std::string SvgElement(const Picture& p, const std::string& idPrefix) {
  const std::string w = Px(p.width);
  const std::string h = Px(p.height);
  std::string out =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "version=\"1.2\" baseProfile=\"tiny\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"" + Px(p.fontSize) +
      "\">\n<title>" + XmlText(p.title) + "</title>\n" + "<rect x=\"0\" y=\"0\" width=\"" + w +
      "\" height=\"" + h + "\" fill=\"" + Hex(p.background) + "\"/>\n";
  // A picture of 100,000 hits is some megabytes; grow once, roughly.
  out.reserve(out.size() + 64 * (p.nodes.size() + 4));
  Writer writer(out, p.fontSize, idPrefix);
  std::vector<std::string> ids;
  for (const Symbol& s : p.symbols) ids.push_back(s.id);
  writer.symbolIds_ = &ids;
  if (!p.heading.text.empty()) {
    writer(p.heading);
    out += '\n';
  }
  if (p.symbolTable || !p.symbols.empty()) {
    out += "<defs>\n";
    for (const Symbol& s : p.symbols) {
      out += "<g id=\"" + writer.Id(s.id) + "\">";
      writer.Nodes(s.nodes);
      out += "</g>\n";
    }
    out += "</defs>\n";
  }
  writer.Nodes(p.nodes);
  out += "</svg>\n";
  return out;
}

std::string SvgText(const Picture& picture) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SvgElement(picture);
}

}  // namespace quorvane::exporting::picture
