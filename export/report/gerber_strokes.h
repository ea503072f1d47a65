#pragma once
// Drawings made of strokes only, for the Gerber drill drawings: straight
// lines and full circles in nanometres, and text drawn with a stroke font of
// our own. Every reader draws a stroke the same way, which is not true of
// apertures and their flashes.

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::exporting::gerber {

struct Point {
  std::int64_t x = 0;  // nanometres
  std::int64_t y = 0;
};

struct Stroke {
  enum class Kind { kLine, kCircle };
  Kind kind = Kind::kLine;
  Point from;  // a line's ends; a circle's centre in from
  Point to;
  std::int64_t radius = 0;  // circles only
};

using Strokes = std::vector<Stroke>;

void AddLine(Strokes& strokes, Point from, Point to);
void AddCircle(Strokes& strokes, Point centre, std::int64_t radius);

// Millimetres to nanometres, the drawings' unit.
std::int64_t Nm(double mm);

// Text from origin (the left end of its baseline) with capitals height high;
// letters are drawn as capitals, characters the font has not as "?".
// Returns the advance, so that text can continue where it ends.
std::int64_t AddText(Strokes& strokes, const std::string& text, Point origin, std::int64_t height);

// The advance of text at height, without drawing it.
std::int64_t TextWidth(const std::string& text, std::int64_t height);

}  // namespace quorvane::exporting::gerber
