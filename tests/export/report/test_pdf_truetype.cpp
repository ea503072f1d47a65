// The font reading behind the PDF text, on the embedded DejaVu Sans itself:
// characters to glyphs through either cmap form, the cut-down font that
// keeps glyph numbers and the composite glyphs' parts, and fonts that are
// damaged or are no TrueType at all refused with a failure, never read past
// their end. Plain C++: the Windows build runs it too.

#include "export/report/pdf_truetype.h"

#include <gtest/gtest.h>

#include "export/report/pdf_document.h"
#include "host/failure.h"

namespace quorvane::embedded {
extern const unsigned char kDejaVuSans[];
extern const std::size_t kDejaVuSans_size;
}  // namespace quorvane::embedded

namespace quorvane::exporting::pdf {
namespace {

std::string_view Embedded() {
  return {reinterpret_cast<const char*>(embedded::kDejaVuSans), embedded::kDejaVuSans_size};
}

TEST(TrueTypeFont, FindsGlyphsAcrossThePlanesAndNoneForWhatItLacks) {
  const TrueTypeFont font(Embedded());
  // Latin, Greek, Cyrillic, a sign, and a character beyond the basic plane
  // (double-struck A) that DejaVu Sans has.
  for (const char32_t c : {U'A', U'\u03A9', U'\u0416', U'\u2264', U'\U0001D538'}) {
    EXPECT_NE(font.GlyphOf(c), 0) << static_cast<std::uint32_t>(c);
  }
  EXPECT_NE(font.GlyphOf(U'A'), font.GlyphOf(U'B'));
  EXPECT_EQ(font.GlyphOf(U'\u677F'), 0) << "no CJK in DejaVu Sans";
  EXPECT_EQ(font.GlyphOf(U'\U0010FFFD'), 0);
  // Widths as the font has them: DejaVu Sans's digits are all 636/1000.
  EXPECT_NEAR(font.Advance(font.GlyphOf(U'0')), 636, 1);
  EXPECT_NEAR(font.Advance(font.GlyphOf(U'8')), 636, 1);
  EXPECT_NEAR(TextWidth(Face::kRegular, "0123", 10), 4 * 6.36, 0.05);
  EXPECT_GT(font.ascent, 0);
  EXPECT_LT(font.descent, 0);
}

// The outline length of each glyph of a font with long loca offsets, read
// from its own table directory.
std::vector<std::uint32_t> OutlineLengths(const std::string& font) {
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(font.at(at + k));
    return v;
  };
  const std::size_t tables = (static_cast<unsigned char>(font.at(4)) << 8) | font.at(5);
  std::vector<std::uint32_t> lengths;
  for (std::size_t t = 0; t < tables; ++t) {
    if (font.compare(12 + 16 * t, 4, "loca") != 0) continue;
    const std::uint32_t at = u32(12 + 16 * t + 8);
    const std::uint32_t size = u32(12 + 16 * t + 12);
    for (std::uint32_t k = 0; k + 8 <= size; k += 4)
      lengths.push_back(u32(at + k + 4) - u32(at + k));
  }
  return lengths;
}

TEST(TrueTypeFont, ASubsetKeepsItsGlyphsAtTheirNumbersWithTheirParts) {
  const TrueTypeFont font(Embedded());
  // "é" is a composite of "e" and the acute accent: the subset keeps
  // both parts, and glyph 0, and empties every other glyph.
  const std::uint16_t eAcute = font.GlyphOf(U'\u00E9');
  const std::uint16_t zhe = font.GlyphOf(U'\u0416');
  const std::string subset = font.Subset({eAcute, zhe});
  EXPECT_LT(subset.size(), Embedded().size() / 4);
  const std::vector<std::uint32_t> lengths = OutlineLengths(subset);
  const std::vector<std::uint32_t> whole = OutlineLengths(font.Subset({}));
  ASSERT_EQ(lengths.size(), whole.size()) << "every glyph keeps its number";
  EXPECT_GT(lengths.at(eAcute), 0u);
  EXPECT_GT(lengths.at(zhe), 0u);
  EXPECT_GT(lengths.at(font.GlyphOf(U'e')), 0u) << "the composite's part";
  EXPECT_EQ(lengths.at(font.GlyphOf(U'B')), 0u);
  std::size_t kept = 0;
  for (const std::uint32_t n : lengths) kept += n > 0;
  EXPECT_EQ(kept, 5u) << "glyph 0, the two asked, \"e\" and the accent";
}

TEST(TrueTypeFont, RefusesWhatIsNoUsableFont) {
  const std::string whole(Embedded());
  // clang-format off
  const std::string cases[] = {
      "",
      "not a font at all",
      whole.substr(0, 12),                 // a directory that promises tables
      whole.substr(0, whole.size() / 2),   // tables cut off
      std::string("OTTO") + whole.substr(4),  // CFF outlines
  };
  // clang-format on
  for (const std::string& data : cases) {
    EXPECT_THROW(TrueTypeFont{data}, Failure) << data.size();
  }
}

}  // namespace
}  // namespace quorvane::exporting::pdf
