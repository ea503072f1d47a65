#pragma once
// A report picture as plain data: shapes and text runs in picture
// coordinates (pixels, Y down), the picture's size and title, colours from
// one palette. The stack-up and the drill maps are built as pictures; SVG,
// QPainter, GDI, Gerber and PDF each draw the same picture, so the forms
// cannot drift apart. Nothing here knows how it will be drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quorvane::exporting::picture {

// The palette of every picture. kNone is "no paint" (an outline's fill).
enum class Ink : std::uint8_t {
  kNone,
  kPaper,   // the background
  kText,    // all text
  kCopper,  // the layer lines
  kBandA,   // the pair bands, in turns
  kBandB,
  kRule,   // frames and marks
  kLead,   // the dotted lines from a count down to its bar
  kPlot,   // the drill map's plot area
  kTool0,  // eight colours that stay apart on white and in print
  kTool1,
  kTool2,
  kTool3,
  kTool4,
  kTool5,
  kTool6,
  kTool7,
  kMarker,  // the rings around the drill checks' findings
};

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

Rgb ColourOf(Ink ink);
// One of the eight tool colours, repeating.
Ink ToolInk(std::size_t index);

struct Paint {
  Ink fill = Ink::kNone;
  Ink stroke = Ink::kNone;
  double strokeWidth = 0;
  // A dashed stroke: dash and gap lengths; 0 for a solid one.
  double dash = 0;
  double gap = 0;
};

struct Point {
  double x = 0;
  double y = 0;
};

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  Paint paint;
};

struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Paint paint;  // stroke only
};

struct Circle {
  double cx = 0, cy = 0, r = 0;
  Paint paint;
};

struct Polygon {
  std::vector<Point> points;
  Paint paint;
};

// Straight strokes; a step that moves starts a new stroke.
struct Path {
  struct Step {
    bool move = false;
    Point to;
  };
  std::vector<Step> steps;
  Paint paint;
};

enum class Anchor : std::uint8_t { kStart, kMiddle, kEnd };

// One run of text on its baseline at x, y. The text is UTF-8 as the design
// gave it; renderers clean it (see CleanText) and never cut it: a run that
// must fit its place was cut by the picture (FitText), the same for every
// renderer.
struct Text {
  std::string id;  // for tools and tests; may be empty
  double x = 0, y = 0;
  std::string text;
  double size = 0;  // pixels; 0 is the picture's font size
  bool bold = false;
  Anchor anchor = Anchor::kStart;
  double rotation = 0;  // degrees, clockwise, about x, y
  Ink ink = Ink::kText;
};

// A symbol of the picture's list drawn with its origin at x, y.
struct Use {
  std::size_t symbol = 0;
  double x = 0, y = 0;
  // Where on the board the symbol stands, in millimetres, when it marks a
  // hit: the drill file's own coordinate, which x, y only approximate at the
  // picture's scale. A drawing at board scale (Gerber) centres the symbol
  // exactly there; the screen and SVG forms go by x, y.
  std::optional<Point> board;
};

// A named part of the picture (a band, a bar, a tool's hits): drawing does
// not need it, tools and tests find the parts by it.
struct GroupStart {
  std::string id;
  std::string cls;
  std::string title;  // what a screen reader says of the part
};
struct GroupEnd {};

using Shape = std::variant<Rect, Line, Circle, Polygon, Path, Text, Use, GroupStart, GroupEnd>;

struct Node {
  Shape shape;
  // The picture's text form starts a new line after this element; kept so
  // that the files stay as readable (and as they were) across versions.
  bool endsLine = false;
};

// Shapes drawn around 0,0, placed by Use.
struct Symbol {
  std::string id;
  std::vector<Node> nodes;
};

// How the board lies in a picture drawn over it: the picture point of the
// board's 0,0 and the pixels to a millimetre (board Y grows upwards, the
// picture's downwards). Known only for pictures of the board itself.
struct BoardFrame {
  double originX = 0;
  double originY = 0;
  double pixelsPerMm = 0;
};

struct Picture {
  double width = 0;
  double height = 0;
  std::string title;  // the picture's accessible name, e.g. in a <title>
  double fontSize = 12;
  Ink background = Ink::kPaper;
  Text heading;  // drawn first, over the background
  std::vector<Symbol> symbols;
  // The picture places symbols, and so has a symbol table even when it is
  // empty (a map without hits).
  bool symbolTable = false;
  std::vector<Node> nodes;  // in drawing order
  std::optional<BoardFrame> board;

  void Add(Shape shape, bool endsLine = false) { nodes.push_back({std::move(shape), endsLine}); }
};

// Average advance of a character at the pictures' font size and of the bold
// headings, to size the places that hold names. The layout uses these
// estimates, not measured widths, so that it does not depend on the fonts of
// the machine that draws it; both lie above what DejaVu Sans gives for
// names and titles (about 5.9 and 7.7).
inline constexpr double kCharWidth = 7.5;
inline constexpr double kHeadingSize = 14;
inline constexpr double kHeadingCharWidth = 8;

// Cuts a text that would run out of its place, marking the cut with "...";
// counted in characters, so that a cut never splits one.
std::string FitText(const std::string& text, std::size_t maxChars);

// Characters (not bytes) of UTF-8 text.
std::size_t CharCount(const std::string& text);

}  // namespace quorvane::exporting::picture
