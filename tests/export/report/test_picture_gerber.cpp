// Pictures drawn as Gerber strokes: each kind of shape through the board
// frame, symbols placed on their board points, text in the stroke font, and
// what the Gerber form leaves out.

#include "export/report/picture_gerber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "export/file_attributes.h"

namespace quorvane::exporting::picture {
namespace {

using BoardPoint = gerber::Point;
using gerber::Stroke;
using Kind = gerber::Stroke::Kind;

// Two pixels a millimetre; the board's 0,0 at picture point 10,100.
constexpr BoardFrame kFrame{10, 100, 2};
// Stroke coordinates are whole nanometres. Through kFrame a picture point (x, y) lands at ((x -
// 10) / 2, (100 - y) / 2) mm, so y turns to point up.
constexpr std::int64_t kMm = 1000000;

// The values run fill ink, line ink, line width, dash and gap, the lengths in pixels. A dash of 0
// gives an unbroken line.
const Paint kOutline{Ink::kNone, Ink::kRule, 1, 0, 0};
const Paint kFilled{Ink::kTool0, Ink::kNone, 0, 0, 0};

// A Use names its symbol by position, so the order of the two push_back calls matters: 0 is the
// dot, 1 the ring, and a higher number is unknown. Both have a radius of 4 px, which is 2 mm at
// this scale.
Picture Framed() {
  Picture p;
  p.width = 200;
  p.height = 120;
  p.title = "t";
  p.board = kFrame;
  // A dot and a ring, as the drill maps' symbols are.
  p.symbols.push_back({"dot", {{Circle{0, 0, 4, kFilled}}}});
  p.symbols.push_back({"ring", {{Circle{0, 0, 4, kOutline}}}});
  return p;
}

// Exact and directed: the same segment drawn from b to a does not match, so the cases also pin
// which end comes first.
bool IsLine(const Stroke& s, BoardPoint a, BoardPoint b) {
  return s.kind == Kind::kLine && s.from.x == a.x && s.from.y == a.y && s.to.x == b.x &&
         s.to.y == b.y;
}

// A circle keeps its centre in from; its to is not compared.
bool IsCircle(const Stroke& s, BoardPoint c, std::int64_t r) {
  return s.kind == Kind::kCircle && s.from.x == c.x && s.from.y == c.y && s.radius == r;
}

// One table row: add puts shapes on a Framed() picture, strokes is the count the whole picture
// must give, and check looks at single strokes or placements. check is nullptr where the count
// says enough.
struct ShapeCase {
  const char* name;
  std::function<void(Picture&)> add;
  std::size_t strokes;
  std::function<void(const GerberDrawing&)> check;
};

// clang-format off
const ShapeCase kShapes[] = {
    {"RectEdgesYUp", [](Picture& p) { p.Add(Rect{10, 80, 20, 10, kOutline}); }, 4,
     [](const GerberDrawing& d) {
       // The rectangle spans x 10 to 30 and y 80 to 90 px, so 0 to 10 mm across and 10 down to 5
       // mm on the board. Stroke 0 is the upper edge from left to right, stroke 2 the lower edge
       // coming back.
       EXPECT_TRUE(IsLine(d.strokes[0], {0, 10 * kMm}, {10 * kMm, 10 * kMm}));
       EXPECT_TRUE(IsLine(d.strokes[2], {10 * kMm, 5 * kMm}, {0, 5 * kMm}));
     }},
    {"FilledRectOutlineOnlyOutsideASymbol",
     [](Picture& p) { p.Add(Rect{10, 80, 20, 10, kFilled}); }, 4, nullptr},
    {"UnpaintedShapesNotDrawn",
     [](Picture& p) { p.Add(Rect{10, 80, 20, 10, Paint{}}); p.Add(Circle{0, 0, 3, Paint{}}); },
     0, nullptr},
    {"DashedLine",
     [](Picture& p) { p.Add(Line{10, 100, 30, 100, Paint{Ink::kNone, Ink::kLead, 1, 4, 4}}); }, 3,
     [](const GerberDrawing& d) {
       // 4 px on and 4 px off are 2 mm each, so dashes start at 0, 4 and 8 mm of the 10 mm line.
       EXPECT_TRUE(IsLine(d.strokes[0], {0, 0}, {2 * kMm, 0}));
       EXPECT_TRUE(IsLine(d.strokes[1], {4 * kMm, 0}, {6 * kMm, 0}));
       EXPECT_TRUE(IsLine(d.strokes[2], {8 * kMm, 0}, {10 * kMm, 0}));
     }},
    {"CircleAtTrueSize", [](Picture& p) { p.Add(Circle{30, 90, 6, kOutline}); }, 1,
     [](const GerberDrawing& d) { EXPECT_TRUE(IsCircle(d.strokes[0], {10 * kMm, 5 * kMm}, 3 * kMm)); }},
    {"PolygonClosed", [](Picture& p) { p.Add(Polygon{{{10, 100}, {14, 100}, {10, 96}}, kOutline}); }, 3,
     [](const GerberDrawing& d) { EXPECT_TRUE(IsLine(d.strokes[2], {0, 2 * kMm}, {0, 0})); }},
    {"PathMovesStartNewStrokes",
     [](Picture& p) {
       // true marks a move, false a line to the point. Five points with two moves leave three
       // strokes, and nothing joins (12, 98) to (20, 100). The third stroke starts at (20 - 10) /
       // 2 = 5 mm.
       p.Add(Path{{{true, {10, 100}}, {false, {12, 100}}, {false, {12, 98}}, {true, {20, 100}},
                   {false, {22, 100}}}, kOutline});
     }, 3,
     [](const GerberDrawing& d) { EXPECT_TRUE(IsLine(d.strokes[2], {5 * kMm, 0}, {6 * kMm, 0})); }},
    {"UseOnItsBoardPointNotItsPixel",
     [](Picture& p) { p.Add(Use{1, 30, 90, Point{10.0005, 4.999}}); }, 1,
     [](const GerberDrawing& d) {
       ASSERT_EQ(d.placed.size(), 1u);
       // Pixel 30, 90 would give exactly 10 mm and 5 mm; the board point's 10.0005 and 4.999 must
       // survive to the nanometre instead.
       EXPECT_EQ(d.placed[0].x, 10000500);
       EXPECT_EQ(d.placed[0].y, 4999000);
       EXPECT_TRUE(IsCircle(d.strokes[0], d.placed[0], 2 * kMm));
     }},
    {"UseWithoutBoardPointThroughTheFrame",
     [](Picture& p) { p.Add(Use{1, 30, 90, std::nullopt}); }, 1,
     [](const GerberDrawing& d) { EXPECT_TRUE(IsCircle(d.strokes[0], {10 * kMm, 5 * kMm}, 2 * kMm)); }},
    {"SolidSymbolGetsAHalfSizeOutlineToo",
     [](Picture& p) { p.Add(Use{0, 30, 90, std::nullopt}); }, 2,
     [](const GerberDrawing& d) {
       EXPECT_TRUE(IsCircle(d.strokes[0], {10 * kMm, 5 * kMm}, 2 * kMm));
       // Half of the dot's 2 mm radius. The ring, which has no fill, gives just the one circle.
       EXPECT_TRUE(IsCircle(d.strokes[1], {10 * kMm, 5 * kMm}, kMm));
     }},
    {"UnknownSymbolPlacedButNotDrawn",
     [](Picture& p) { p.Add(Use{9, 30, 90, std::nullopt}); }, 0,
     [](const GerberDrawing& d) { EXPECT_EQ(d.placed.size(), 1u); }},
    {"TextEndAnchored",
     [](Picture& p) {
       Text t;
       t.x = 30; t.y = 100; t.text = "T1"; t.size = 20; t.anchor = Anchor::kEnd;
       p.Add(t);
     }, 5,
     [](const GerberDrawing& d) {
       // Capital height 0.55 of 20 px = 5.5 mm; two cells end on the anchor.
       std::int64_t right = 0, top = 0;
       // Both ends count, since a letter's outermost point may be at either end of a stroke.
       for (const Stroke& s : d.strokes) right = std::max({right, s.from.x, s.to.x});
       for (const Stroke& s : d.strokes) top = std::max({top, s.from.y, s.to.y});
       EXPECT_EQ(top, 5500000);
       EXPECT_LE(right, 10 * kMm);
       // A cell is as wide as the capital height, so two take 11 mm and the T starts at 10 - 11 =
       // -1 mm. Its bar is two thirds of 5.5 mm long.
       EXPECT_TRUE(IsLine(d.strokes[0], {10 * kMm - 11 * kMm, 5500000}, {10 * kMm - 11 * kMm + 3666667, 5500000}));
     }},
    {"TextTurnedClockwise",
     [](Picture& p) {
       Text t;
       t.x = 10; t.y = 100; t.text = "T"; t.size = 20; t.rotation = 90;
       p.Add(t);
     }, 2,
     [](const GerberDrawing& d) {
       // A quarter turn clockwise points the letter's top to the right: the
       // bar stands upright 5.5 mm right of the baseline, which runs down.
       EXPECT_TRUE(IsLine(d.strokes[0], {5500000, 0}, {5500000, -3666667}));
       // The turn takes (x, y) to (y, -x). The upright T has its stem at x = 1.833333 mm, half the
       // bar, running from 5.5 mm down to 0.
       EXPECT_TRUE(IsLine(d.strokes[1], {5500000, -1833333}, {0, -1833333}));
     }},
};
// clang-format on

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PictureGerberShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PictureGerberShapes, DrawEachShapeAsStrokesAtBoardScale) {
  Picture p = Framed();
  GetParam().add(p);
  const GerberDrawing d = GerberDrawingOf(p);
  // ASSERT ends the test on a wrong count, before check indexes into strokes.
  ASSERT_EQ(d.strokes.size(), GetParam().strokes);
  // A nullptr in the table becomes an empty std::function, which tests false; calling it would
  // throw.
  if (GetParam().check) GetParam().check(d);
}

// The row's name becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, PictureGerberShapes, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureGerber, DrawsTheHeadingButNotTheBackground) {
  Picture p = Framed();
  // The title and the symbol definitions are present here and still give no stroke: a symbol is
  // drawn where a Use places it.
  EXPECT_TRUE(GerberDrawingOf(p).strokes.empty()) << "a blank picture has nothing to draw";
  p.heading.text = "I";
  p.heading.x = 10;
  p.heading.y = 100;
  EXPECT_EQ(GerberDrawingOf(p).strokes.size(), 3u);
}

TEST(PictureGerber, ThePenIsAPixelNoWiderThanATenthOfAMillimetre) {
  Picture p = Framed();
  EXPECT_EQ(GerberDrawingOf(p).penWidth, 100000) << "2 px a mm: a pixel is half a millimetre";
  p.board->pixelsPerMm = 400;
  // A pixel is now 1/400 mm, or 2500 nm, which is under the 0.1 mm cap and so is used as it is.
  EXPECT_EQ(GerberDrawingOf(p).penWidth, 2500);
  p.board->pixelsPerMm = 1e6;
  // A pixel of 1 nm is too thin: the width stops at 1000 nm.
  EXPECT_EQ(GerberDrawingOf(p).penWidth, 1000);
}

TEST(PictureGerber, APictureWithoutABoardIsDrawnAMillimetreAPixelFromItsBottomLeft) {
  Picture p = Framed();
  p.board.reset();
  // The picture is 120 px high, so y 120 is its bottom edge and becomes 0, and y 110 becomes 10
  // mm.
  p.Add(Line{0, 120, 5, 110, kOutline});
  const GerberDrawing d = GerberDrawingOf(p);
  ASSERT_EQ(d.strokes.size(), 1u);
  EXPECT_TRUE(IsLine(d.strokes[0], {0, 0}, {5 * kMm, 10 * kMm}));
}

TEST(PictureGerber, TheFileDrawsEveryStrokeOnceWithOnePen) {
  Picture p = Framed();
  // An asterisk ends a Gerber command and a percent sign delimits extended ones, so both must be
  // escaped in the G04 comment. The comma may stay there, but not in the SameCoordinates value,
  // where it separates fields.
  p.title = "Map a*b%, c";
  p.Add(Rect{10, 80, 20, 10, kOutline});
  p.Add(Circle{30, 90, 6, kOutline});
  const GerberDrawing d = GerberDrawingOf(p);
  // The rectangle's edges join end to end, so one D02 move serves four D01 draws. The circle
  // starts at its rightmost point, 10 + 3 = 13 mm, and one G03 arc returns there, with I-3 J0
  // pointing to the centre.
  const std::string text = GerberText(d, "Drillmap", "2026-12-25T13:04:30+01:00", "x,y");
  // clang-format off
  EXPECT_EQ(text,
            "G04 Map a\\u002Ab\\u0025, c*\n"
            "%TF.GenerationSoftware,Quorvane,quorvane," + std::string(kSoftwareVersion) + "*%\n"
            "%TF.CreationDate,2026-12-25T13:04:30+01:00*%\n"
            "%TF.FileFunction,Drillmap*%\n"
            "%TF.FilePolarity,Positive*%\n"
            "%TF.SameCoordinates,x\\u002Cy*%\n"
            "%FSLAX46Y46*%\n%MOMM*%\n%LPD*%\n"
            "%ADD10C,0.100000*%\nD10*\nG75*\n"
            "X0Y10000000D02*\n"
            "G01X10000000Y10000000D01*\n"
            "G01X10000000Y5000000D01*\n"
            "G01X0Y5000000D01*\n"
            "G01X0Y10000000D01*\n"
            "X13000000Y5000000D02*\n"
            "G03X13000000Y5000000I-3000000J0D01*\n"
            "M02*\n");
  // clang-format on
}

struct GlyphCase {
  const char* text;
  std::size_t strokes;
};

class StrokeFont : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(StrokeFont, DrawsEachCharacterWithItsStrokes) {
  gerber::Strokes strokes;
  // AddText returns how far the text advances, which must agree with TextWidth, so that text
  // measured beforehand fits the strokes drawn later.
  const std::int64_t advance = gerber::AddText(strokes, GetParam().text, {0, 0}, 6000000);
  EXPECT_EQ(strokes.size(), GetParam().strokes);
  EXPECT_EQ(advance, gerber::TextWidth(GetParam().text, 6000000));
  for (const gerber::Stroke& s : strokes) {
    // Inside the capital height, the comma's tail excepted.
    EXPECT_GE(s.from.y, -1000000);
    EXPECT_LE(s.from.y, 6000000);
    EXPECT_LE(s.to.x, advance);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StrokeFont, ::testing::Values(
    GlyphCase{"T", 2},
    GlyphCase{"t", 2},                  // small letters drawn as capitals
    GlyphCase{"T1", 5},
    GlyphCase{"   ", 0},
    GlyphCase{"\xC3\xBC", 7},           // one character the font has not: one "?"
    GlyphCase{"?", 7},
    GlyphCase{"0.3 MM", 9 + 1 + 11 + 4 + 4}));
// clang-format on

TEST(StrokeFont, AdvancesOneCellPerCharacterNotPerByte) {
  // The second string is two characters in four bytes, so counting bytes would make it twice as
  // wide.
  EXPECT_EQ(gerber::TextWidth("ab", 6), gerber::TextWidth("\xC3\xBC\xC3\xBC", 6));
  EXPECT_EQ(gerber::TextWidth("abc", 6000000), 3 * 6000000);
}

}  // namespace
}  // namespace quorvane::exporting::picture
