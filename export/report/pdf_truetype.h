#pragma once
// A TrueType font as a PDF page needs it: the glyph of a character (its
// cmap), each glyph's advance (hmtx), the metrics of the font descriptor,
// and the font cut down to the glyphs a document shows. The cut keeps every
// glyph at its own number, so that a document can address glyphs by their
// numbers (Identity) and need not renumber them.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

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

  // The font with only these glyphs (their composite parts and glyph 0
  // added) keeping their outlines, and the tables a PDF reader uses.
  std::string Subset(const std::set<std::uint16_t>& glyphs) const;

 private:
  struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  std::string_view TableData(const char* tag) const;
  std::string_view GlyphData(std::uint16_t glyph) const;
  std::uint16_t LookUp(char32_t c) const;

  std::string_view data_;
  std::unordered_map<std::string, Table> tables_;
  std::uint16_t unitsPerEm_ = 1000;
  std::uint16_t glyphCount_ = 0;
  std::uint16_t metricCount_ = 0;
  bool longLoca_ = false;
  std::uint32_t cmap_ = 0;  // the chosen subtable, from the start of the file
  mutable std::unordered_map<char32_t, std::uint16_t> glyphs_;
};

}  // namespace quorvane::exporting::pdf
