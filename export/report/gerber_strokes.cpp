/*
 * Draws text and simple shapes as strokes, appended to a list that the caller owns. AddText maps
 * its text to the font's characters, reads each glyph's polylines from a table, scales them from
 * the grid to the wanted height and adds one line per segment. TextWidth uses the same character
 * mapping and advance, so a caller can measure a text before placing it. Coordinates are whole
 * numbers, and Nm makes them from millimetres, a million to each.
 */
#include "export/report/gerber_strokes.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>

namespace quorvane::exporting::gerber {
namespace {

// Glyphs on a grid 4 wide and 6 high, baseline at 0: polylines split by
// '|', points by ' ', each point "x,y".
const std::map<char, const char*>& Glyphs() {
  // Built once, at the first call. The '?' entry has to stay, because AddText falls back on it
  // without a further check.
  static const std::map<char, const char*> glyphs{
      {'A', "0,0 0,4 2,6 4,4 4,0|0,3 4,3"},
      {'B', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|3,3 4,2 4,1 3,0 0,0"},
      {'C', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1"},
      {'D', "0,0 0,6 3,6 4,5 4,1 3,0 0,0"},
      {'E', "4,6 0,6 0,0 4,0|0,3 3,3"},
      {'F', "4,6 0,6 0,0|0,3 3,3"},
      {'G', "4,5 3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,3 2,3"},
      {'H', "0,0 0,6|4,0 4,6|0,3 4,3"},
      {'I', "1,6 3,6|2,6 2,0|1,0 3,0"},
      {'J', "4,6 4,1 3,0 1,0 0,1"},
      {'K', "0,0 0,6|4,6 0,2|1,3 4,0"},
      {'L', "0,6 0,0 4,0"},
      {'M', "0,0 0,6 2,3 4,6 4,0"},
      {'N', "0,0 0,6 4,0 4,6"},
      {'O', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0"},
      {'P', "0,0 0,6 3,6 4,5 4,4 3,3 0,3"},
      {'Q', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|2,2 4,0"},
      {'R', "0,0 0,6 3,6 4,5 4,4 3,3 0,3|2,3 4,0"},
      {'S', "4,5 3,6 1,6 0,5 0,4 1,3 3,3 4,2 4,1 3,0 1,0 0,1"},
      {'T', "0,6 4,6|2,6 2,0"},
      {'U', "0,6 0,1 1,0 3,0 4,1 4,6"},
      {'V', "0,6 2,0 4,6"},
      {'W', "0,6 1,0 2,3 3,0 4,6"},
      {'X', "0,0 4,6|0,6 4,0"},
      {'Y', "0,6 2,3 4,6|2,3 2,0"},
      {'Z', "0,6 4,6 0,0 4,0"},
      {'0', "1,0 0,1 0,5 1,6 3,6 4,5 4,1 3,0 1,0|0,1 4,5"},
      {'1', "1,5 2,6 2,0|1,0 3,0"},
      {'2', "0,5 1,6 3,6 4,5 4,4 0,0 4,0"},
      {'3', "0,5 1,6 3,6 4,5 4,4 3,3 1,3|3,3 4,2 4,1 3,0 1,0 0,1"},
      {'4', "3,0 3,6 0,2 4,2"},
      {'5', "4,6 0,6 0,3 3,3 4,2 4,1 3,0 0,0"},
      {'6', "3,6 1,6 0,5 0,1 1,0 3,0 4,1 4,2 3,3 0,3"},
      {'7', "0,6 4,6 1,0"},
      {'8', "1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3 1,3 0,2 0,1 1,0 3,0 4,1 4,2 3,3"},
      {'9', "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,4 1,3 4,3"},
      {'.', "2,0 2,0.6"},
      {',', "2,0.6 1.4,-1"},
      {':', "2,1 2,1.6|2,4 2,4.6"},
      {'-', "1,3 3,3"},
      {'+', "1,3 3,3|2,2 2,4"},
      {'=', "0,2 4,2|0,4 4,4"},
      {'_', "0,0 4,0"},
      {'/', "0,0 4,6"},
      {'(', "3,6 2,4 2,2 3,0"},
      {')', "1,6 2,4 2,2 1,0"},
      {'#', "1,0 1,6|3,0 3,6|0,2 4,2|0,4 4,4"},
      {'\'', "2,6 2,4.5"},
      {'"', "1,6 1,4.5|3,6 3,4.5"},
      {'?', "0,5 1,6 3,6 4,5 4,4 2,3 2,2|2,0 2,0.6"},
  };
  return glyphs;
}

constexpr double kGridHeight = 6;
constexpr double kAdvance = 6;  // a glyph's 4 plus room between letters

// The characters as the font draws them: one per code point.
std::string FontText(const std::string& text) {
  // Lead bytes of UTF-8 have their top bit set and become '?', so a two-byte letter takes one
  // place, not two. Lower case turns into capitals, the only letters in the table.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if ((u & 0xC0) == 0x80) continue;  // the rest of a character counted already
    if (u >= 0x80) {
      out += '?';
    } else {
      out += static_cast<char>(std::toupper(u));
    }
  }
  return out;
}

}  // namespace

void AddLine(Strokes& strokes, Point from, Point to) {
  strokes.push_back({Stroke::Kind::kLine, from, to, 0});
}

void AddCircle(Strokes& strokes, Point centre, std::int64_t radius) {
  // A circle has no end point, so the centre fills both.
  strokes.push_back({Stroke::Kind::kCircle, centre, centre, radius});
}

// Rounds rather than truncates, since a product just under a whole number would otherwise lose
// one.
std::int64_t Nm(double mm) { return std::llround(mm * 1e6); }

std::int64_t TextWidth(const std::string& text, std::int64_t height) {
  const double unit = static_cast<double>(height) / kGridHeight;
  // Includes the gap after the last letter. At height 1500000 a unit is 250000, so two letters
  // take 2 * 6 * 250000 = 3000000.
  return std::llround(static_cast<double>(FontText(text).size()) * kAdvance * unit);
}

std::int64_t AddText(Strokes& strokes, const std::string& text, Point origin, std::int64_t height) {
  const double unit = static_cast<double>(height) / kGridHeight;
  const std::string letters = FontText(text);
  for (std::size_t i = 0; i < letters.size(); ++i) {
    // The place is still used up, as positions come from the index i.
    if (letters[i] == ' ') continue;
    auto found = Glyphs().find(letters[i]);
    if (found == Glyphs().end()) found = Glyphs().find('?');
    // Worked out from the origin for each letter, so that rounding does not add up along the text.
    const double left = static_cast<double>(origin.x) + static_cast<double>(i) * kAdvance * unit;
    const char* p = found->second;
    bool first = true;
    Point last;
    while (*p) {
      if (*p == '|') {
        // Lifts the pen: the next point starts a new polyline and is not joined to the last.
        first = true;
        ++p;
        continue;
      }
      if (*p == ' ') {
        ++p;
        continue;
      }
      // from_chars, not strtod: the process's locale may read "0.6" as 0.
      double gx = 0;
      double gy = 0;
      const char* stop = p + std::strlen(p);
      // Nothing checks the result, so each point in the table must be two numbers with a single
      // comma between them and no spaces.
      const char* comma = std::from_chars(p, stop, gx).ptr;
      p = std::from_chars(comma + 1, stop, gy).ptr;
      const Point point{std::llround(left + gx * unit),
                        std::llround(static_cast<double>(origin.y) + gy * unit)};
      // A polyline of n points gives n - 1 lines and a lone point none, which is why the full stop
      // is a short line from 2,0 to 2,0.6.
      if (!first) AddLine(strokes, last, point);
      last = point;
      first = false;
    }
  }
  // Added to origin.x, this is where a following text would start.
  return TextWidth(text, height);
}

}  // namespace quorvane::exporting::gerber
