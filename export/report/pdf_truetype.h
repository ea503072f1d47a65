#pragma once
// A TrueType font as a PDF page needs it: the glyph of a character (its
// cmap), each glyph's advance (hmtx), the metrics of the font descriptor,
// and the font cut down to the glyphs a document shows, numbered anew in
// the order the document first showed them, so that a subset of a few
// glyphs of a font of 50,000 is a few kilobytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane::exporting::pdf {

class TrueTypeFont {
 public:
  // Reads the font's tables; throws quorvane::Failure 5 when data is not a
  // TrueType font with glyph outlines and a Unicode cmap.
  explicit TrueTypeFont(std::string_view data);

  // 0 (the font's missing glyph) for a character it does not have.
  std::uint16_t GlyphOf(char32_t c) const;
  // In thousandths of the font size, as PDF widths are given.
  double Advance(std::uint16_t glyph) const;

  // In thousandths of the font size.
  int ascent = 0;
  int descent = 0;
  int capHeight = 0;
  int bbox[4] = {0, 0, 0, 0};

  // A font of the glyphs of order, glyph order[i] as glyph i, and of the
  // tables a PDF reader uses. The parts of composite glyphs are appended to
  // order (and renumbered inside the composites). order[0] should be 0, the
  // missing glyph.
  std::string Subset(std::vector<std::uint16_t>& order) const;

 private:
  struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::string_view TableData(const char* tag) const;
  std::string_view GlyphData(std::uint16_t glyph) const;
  std::uint16_t LookUp(char32_t c) const;
  // Where in a glyph's outline each part of a composite is named.
  std::vector<std::size_t> ComponentsAt(std::string_view outline) const;

  std::string_view data_;
  std::unordered_map<std::string, Table> tables_;
  std::uint16_t unitsPerEm_ = 1000;
  std::uint16_t glyphCount_ = 0;
  std::uint16_t metricCount_ = 0;
  bool longLoca_ = false;
  std::uint32_t cmap_ = 0;  // the chosen subtable, from the start of the file
};

}  // namespace quorvane::exporting::pdf
