/*
 * Writes a picture as a sequence of DXF groups, each a code line and a value line, appended to one
 * string. DxfText lays down the header, the tables, a block for each symbol and then the entities,
 * and a Writer visits the nodes and turns each shape into LINE, CIRCLE, POLYLINE, TEXT or INSERT
 * groups. Coordinates pass from pixels to millimetres in Writer::At, which also turns Y upwards.
 * Group nodes draw nothing but keep a stack that decides the layer of the shapes between them, so
 * nodes must be visited in order.
 */
#include "export/report/picture_dxf.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "export/report/picture_gerber.h"
#include "export/report/report_escape.h"

namespace quorvane::exporting::picture {
namespace {

// A number as DXF readers take it: "." always, whatever the locale, at a
// nanometre's resolution, without trailing zeros.
std::string Number(double value) {
  // An infinity or NaN has no DXF form and is written as 0.
  if (!std::isfinite(value)) value = 0;
  char buffer[64];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  // A value with too many digits for the buffer leaves the text empty, which the last line turns
  // into "0".
  std::string text(buffer, end.ec == std::errc() ? end.ptr : buffer);
  // 2.500000 becomes "2.5" and 3.000000 becomes "3". The point stops the loop, so zeros of the
  // whole part stay: 100.000000 gives "100".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative value rounds to "-0.000000" and is trimmed to "-0", which is written as plain
  // "0".
  return text == "-0" || text.empty() ? "0" : text;
}

// One group: its code, then its value, each on a line of its own.
void Group(std::string& out, int code, const std::string& value) {
  // The value goes out as it is and must not hold a line break: readers pair lines as code and
  // value, and one extra line would shift every pair after it.
  out += std::to_string(code);
  out += '\n';
  out += value;
  out += '\n';
}

// R12 files are single-byte text: anything past ASCII as \U+XXXX, the form
// AutoCAD and its readers decode.
std::string DxfString(const std::string& utf8) {
  const std::string text = CleanText(utf8);
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += c == '\t' ? ' ' : static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte tells the length of the sequence and how many of its own bits belong to the
    // character. For the bytes C3 A9, C3 leaves 3, and (3 << 6) | 0x29 is 0xE9, written as
    // \U+00E9.
    const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    std::uint32_t code = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    char escape[12];
    // The escape has room for four hex digits, so a character above U+FFFF is written as the
    // replacement character U+FFFD.
    std::snprintf(escape, sizeof escape, "\\U+%04X", code > 0xFFFF ? 0xFFFDu : code);
    out += escape;
    i += length;
  }
  return out;
}

// A point in drawing millimetres, Y up. Being a type apart from Point, it keeps pixel coordinates
// from reaching the entity functions without passing through At.
struct Xy {
  double x = 0;
  double y = 0;
};

// Writes the nodes of the picture, or of one symbol's block, as entities.
class Writer {
 public:
  // The picture and the output string are held by reference and must outlive the writer.
  // pixelsPerMm must not be 0, as each conversion divides by it.
  Writer(const Picture& picture, const BoardFrame& frame, std::string& out)
      : picture_(picture), frame_(frame), out_(out) {}

  // Inside a block: shapes around the block's origin, on layer 0 so that
  // each INSERT gives them its own layer.
  void InBlock() { inBlock_ = true; }

  void operator()(const Rect& r) {
    Outline(
        {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}},
        r.paint);
  }
  void operator()(const Line& l) {
    // A line has no inside, so its stroke alone decides whether it is drawn.
    if (l.paint.stroke != Ink::kNone) LineEntity(At({l.x1, l.y1}), At({l.x2, l.y2}));
  }
  void operator()(const Circle& c) {
    if (!Drawn(c.paint)) return;
    CircleEntity(At({c.cx, c.cy}), c.r / frame_.pixelsPerMm);
    // The centre is halved along with the radius, so the second circle is the first one scaled
    // about the symbol's origin, just as Outline does with its points.
    if (Solid(c.paint)) CircleEntity(At({c.cx / 2, c.cy / 2}), c.r / 2 / frame_.pixelsPerMm);
  }
  void operator()(const Polygon& p) { Outline(p.points, p.paint); }
  void operator()(const Path& p) {
    if (!Drawn(p.paint)) return;
    // The pen starts at the picture's 0,0, so a path should open with a step that moves; otherwise
    // its first line runs from there.
    Point pen;
    for (const Path::Step& s : p.steps) {
      if (!s.move) LineEntity(At(pen), At(s.to));
      pen = s.to;
    }
  }
  void operator()(const Text& t) {
    if (t.text.empty()) return;
    // A font size measures more than the capitals, while group 40 takes the height of the letters,
    // hence the factor. Size 0 falls back to the picture's font size.
    const double height = kCapitalHeight * (t.size != 0 ? t.size : picture_.fontSize);
    const Xy at = At({t.x, t.y});
    Group(out_, 0, "TEXT");
    Group(out_, 8, Layer(kDxfTextLayer));
    Group(out_, 10, Number(at.x));
    Group(out_, 20, Number(at.y));
    Group(out_, 30, "0");
    Group(out_, 40, Number(height / frame_.pixelsPerMm));
    Group(out_, 1, DxfString(t.text));
    // Clockwise on the page is clockwise on the board: a negative angle.
    if (t.rotation != 0) Group(out_, 50, Number(-t.rotation));
    // Once group 72 asks for centred (1) or right-aligned (2) text, readers place it by the second
    // point, 11 and 21, so the anchor is repeated there. Text anchored at its start needs only the
    // first point.
    if (t.anchor != Anchor::kStart) {
      Group(out_, 72, t.anchor == Anchor::kMiddle ? "1" : "2");
      Group(out_, 11, Number(at.x));
      Group(out_, 21, Number(at.y));
      Group(out_, 31, "0");
    }
  }
  void operator()(const Use& u) {
    // A hit's symbol stands on the drill file's coordinate, not on the
    // picture's rounding of it.
    const Xy at = u.board ? Xy{u.board->x, u.board->y} : At({u.x, u.y});
    // An index past the symbol list has no block to refer to, so no INSERT is written.
    if (u.symbol >= picture_.symbols.size()) return;
    Group(out_, 0, "INSERT");
    Group(out_, 8, Layer(kDxfSymbolLayer));
    Group(out_, 2, DxfBlockName(picture_, u.symbol));
    Group(out_, 10, Number(at.x));
    Group(out_, 20, Number(at.y));
    Group(out_, 30, "0");
  }
  void operator()(const GroupStart& g) {
    // A group without an entry of its own inherits the layer of the group around it. When several
    // entries carry the same id, the last one wins.
    const char* layer = layers_.empty() ? nullptr : layers_.back();
    for (const DxfGroupLayer& entry : *groups_) {
      if (entry.groupId == g.id) layer = entry.layer;
    }
    // Pushed even when null, so that each GroupEnd takes off exactly what its GroupStart put on.
    layers_.push_back(layer);
  }
  void operator()(const GroupEnd&) {
    if (!layers_.empty()) layers_.pop_back();
  }

  void Nodes(const std::vector<Node>& nodes) {
    for (const Node& n : nodes) std::visit(*this, n.shape);
  }

  // Must be set before any node is visited, because GroupStart dereferences it.
  const std::vector<DxfGroupLayer>* groups_ = nullptr;

 private:
  static bool Drawn(const Paint& p) { return p.fill != Ink::kNone || p.stroke != Ink::kNone; }
  // A filled shape of a symbol gets a second outline at half its size, as
  // in the Gerber form, to tell it from another tool's ring or square.
  bool Solid(const Paint& p) const {
    return inBlock_ && p.fill != Ink::kNone && p.stroke == Ink::kNone;
  }

  // The layer of what is being written: its group's, else the kind's own.
  std::string Layer(const char* kind) const {
    if (inBlock_) return "0";
    if (!layers_.empty() && layers_.back() != nullptr) return layers_.back();
    return kind;
  }

  // With the origin at 50,400 and 4 pixels to a millimetre, the picture point 90,360 becomes 10,10
  // on the board. Inside a block the board origin is left out, as the INSERT supplies the
  // position: 4,-8 becomes 1,2.
  Xy At(Point p) const {
    if (inBlock_) return {p.x / frame_.pixelsPerMm, -p.y / frame_.pixelsPerMm};
    return {(p.x - frame_.originX) / frame_.pixelsPerMm,
            (frame_.originY - p.y) / frame_.pixelsPerMm};
  }

  void LineEntity(Xy a, Xy b) {
    Group(out_, 0, "LINE");
    Group(out_, 8, Layer(kDxfFrameLayer));
    Group(out_, 10, Number(a.x));
    Group(out_, 20, Number(a.y));
    Group(out_, 30, "0");
    Group(out_, 11, Number(b.x));
    Group(out_, 21, Number(b.y));
    Group(out_, 31, "0");
  }
  void CircleEntity(Xy centre, double radius) {
    Group(out_, 0, "CIRCLE");
    Group(out_, 8, Layer(kDxfFrameLayer));
    Group(out_, 10, Number(centre.x));
    Group(out_, 20, Number(centre.y));
    Group(out_, 30, "0");
    Group(out_, 40, Number(radius));
  }
  // A closed outline as one POLYLINE with its VERTEXes, R12's polyline.
  void Outline(const std::vector<Point>& points, const Paint& paint) {
    if (!Drawn(paint) || points.empty()) return;
    // The factor k scales the points about 0,0 before conversion. A filled square from -4 to 4 in
    // a symbol thus gets a second outline from -2 to 2.
    auto polyline = [&](double k) {
      const std::string layer = Layer(kDxfFrameLayer);
      Group(out_, 0, "POLYLINE");
      Group(out_, 8, layer);
      // Group 66 announces that VERTEX entities follow, up to SEQEND. The 1 in group 70 below
      // closes the outline, so the first point is not repeated.
      Group(out_, 66, "1");
      Group(out_, 10, "0");
      Group(out_, 20, "0");
      Group(out_, 30, "0");
      Group(out_, 70, "1");
      for (const Point& p : points) {
        const Xy at = At({p.x * k, p.y * k});
        Group(out_, 0, "VERTEX");
        Group(out_, 8, layer);
        Group(out_, 10, Number(at.x));
        Group(out_, 20, Number(at.y));
        Group(out_, 30, "0");
      }
      Group(out_, 0, "SEQEND");
      Group(out_, 8, layer);
    };
    polyline(1);
    if (Solid(paint)) polyline(0.5);
  }

  const Picture& picture_;
  BoardFrame frame_;
  std::string& out_;
  bool inBlock_ = false;
  std::vector<const char*> layers_;  // the layer of each open group, or null
};

// Opens a table only: the caller writes as many entries as it announced and then the ENDTAB.
void Table(std::string& out, const char* name, int entries) {
  Group(out, 0, "TABLE");
  Group(out, 2, name);
  Group(out, 70, std::to_string(entries));
}

void LayerEntry(std::string& out, const char* name, int colour) {
  Group(out, 0, "LAYER");
  Group(out, 2, name);
  Group(out, 70, "0");
  Group(out, 62, std::to_string(colour));
  Group(out, 6, "CONTINUOUS");
}

}  // namespace

std::string DxfBlockName(const Picture& picture, std::size_t index) {
  std::string id = index < picture.symbols.size() ? picture.symbols[index].id : std::string();
  // Counted from 1, so the first symbol without an id becomes SYM-1.
  if (id.empty()) id = std::to_string(index + 1);
  std::string name;
  // "drill 3" gives SYM-DRILL-3, while "sym-t1" gives SYM-T1 because a prefix already there is not
  // doubled. Ids must still differ after this mapping, since BLOCK and INSERT are matched by name
  // alone.
  for (const char c : id) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    name += plain ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c) : '-';
  }
  return name.rfind("SYM-", 0) == 0 ? name : "SYM-" + name;
}

std::string DxfText(const Picture& picture, const std::vector<DxfGroupLayer>& groups) {
  // Without a usable board frame a pixel counts as a millimetre and the picture's bottom edge
  // becomes Y 0. In a picture 300 high, y 300 maps to 0 and y 0 to 300.
  const BoardFrame frame = picture.board && picture.board->pixelsPerMm > 0
                               ? *picture.board
                               : BoardFrame{0, picture.height, 1};
  std::string out;
  out.reserve(4096 + 120 * picture.nodes.size());
  // Group 999 is a comment, which readers skip.
  Group(out, 999, DxfString(picture.title) + ", millimetres");
  Group(out, 0, "SECTION");
  Group(out, 2, "HEADER");
  Group(out, 9, "$ACADVER");
  Group(out, 1, "AC1009");
  // Millimetres, for readers that look; R12 itself has no unit.
  Group(out, 9, "$INSUNITS");
  Group(out, 70, "4");
  Group(out, 0, "ENDSEC");

  Group(out, 0, "SECTION");
  Group(out, 2, "TABLES");
  // Comes before the layers because each of them names the CONTINUOUS line type defined here.
  Table(out, "LTYPE", 1);
  Group(out, 0, "LTYPE");
  Group(out, 2, "CONTINUOUS");
  Group(out, 70, "0");
  Group(out, 3, "Solid line");
  Group(out, 72, "65");
  Group(out, 73, "0");
  Group(out, 40, "0");
  Group(out, 0, "ENDTAB");
  // The 5 is the number of LayerEntry calls below, and has to change with them.
  Table(out, "LAYER", 5);
  // AutoCAD's colour numbers: white, grey, red, black/white, blue.
  LayerEntry(out, "0", 7);
  LayerEntry(out, kDxfFrameLayer, 8);
  LayerEntry(out, kDxfSymbolLayer, 1);
  LayerEntry(out, kDxfTextLayer, 7);
  LayerEntry(out, kDxfLegendLayer, 5);
  Group(out, 0, "ENDTAB");
  Table(out, "STYLE", 1);
  Group(out, 0, "STYLE");
  Group(out, 2, "STANDARD");
  Group(out, 70, "0");
  Group(out, 40, "0");
  Group(out, 41, "1");
  Group(out, 50, "0");
  Group(out, 71, "0");
  Group(out, 42, "2.5");
  Group(out, 3, "txt");
  Group(out, 4, "");
  Group(out, 0, "ENDTAB");
  Group(out, 0, "ENDSEC");

  Group(out, 0, "SECTION");
  Group(out, 2, "BLOCKS");
  // Each symbol gets its block even if no Use places it, under the name that INSERT looks up. The
  // base point 0,0 puts the symbol's origin on the insertion point.
  for (std::size_t k = 0; k < picture.symbols.size(); ++k) {
    const std::string name = DxfBlockName(picture, k);
    Group(out, 0, "BLOCK");
    Group(out, 8, "0");
    Group(out, 2, name);
    Group(out, 70, "0");
    Group(out, 10, "0");
    Group(out, 20, "0");
    Group(out, 30, "0");
    Group(out, 3, name);
    // A fresh writer for each block, so that neither block mode nor open groups carry over to the
    // next symbol or the entities.
    Writer block(picture, frame, out);
    block.InBlock();
    block.groups_ = &groups;
    block.Nodes(picture.symbols[k].nodes);
    Group(out, 0, "ENDBLK");
    Group(out, 8, "0");
  }
  Group(out, 0, "ENDSEC");

  Group(out, 0, "SECTION");
  Group(out, 2, "ENTITIES");
  Writer writer(picture, frame, out);
  writer.groups_ = &groups;
  // The heading is not among the nodes. Written before them, while no group is open, it lands on
  // the TEXT layer.
  if (!picture.heading.text.empty()) writer(picture.heading);
  writer.Nodes(picture.nodes);
  Group(out, 0, "ENDSEC");
  Group(out, 0, "EOF");
  return out;
}

}  // namespace quorvane::exporting::picture
