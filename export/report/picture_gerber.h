#pragma once
// A picture drawn as a Gerber file, the fourth form beside SVG, QPainter and
// GDI, for a board maker's CAM. Gerber drawings have one polarity and the
// maker lays them over the copper, so every shape becomes its outline, drawn
// with one thin round pen: fills, colours and line widths are dropped and
// the background is not drawn (a filled area would hide what lies under
// it). A picture of the board goes through its board frame, so that it lies
// over the copper at true size, and a symbol that marks a hit is centred on
// the hit's own board point.

#include <cstdint>
#include <string>
#include <vector>

#include "export/report/gerber_strokes.h"
#include "export/report/picture.h"

namespace quorvane::exporting::picture {

struct GerberDrawing {
  std::string title;  // the picture's title, also the file's first comment
  gerber::Strokes strokes;
  // Where each Use of the picture put its symbol's origin, in drawing order.
  std::vector<gerber::Point> placed;
  std::int64_t penWidth = 0;  // nanometres
};

// The capital height of drawn text, as a share of the font size: the stroke
// font advances one capital height a character, and 0.55 keeps text inside
// the widths the pictures plan for (kCharWidth, kHeadingCharWidth).
inline constexpr double kCapitalHeight = 0.55;

// The strokes of a picture. A picture without a board frame is drawn one
// millimetre a pixel, its bottom left corner on 0,0.
GerberDrawing GerberDrawingOf(const Picture& picture);

// The file: the title as a G04 comment, the attributes (creationDate is
// ISO 8601 with the offset, or empty for none), one round aperture, every
// stroke as one draw (D01), M02.
std::string GerberText(const GerberDrawing& drawing, const std::string& fileFunction,
                       const std::string& creationDate, const std::string& designName);

}  // namespace quorvane::exporting::picture
