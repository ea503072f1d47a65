// The font reading behind the PDF text, on the embedded faces themselves:
// characters to glyphs through either cmap form, the cut-down font that
// keeps glyph numbers and the composite glyphs' parts, and fonts that are
// damaged or are no TrueType at all refused with a failure, never read past
// their end. Plain C++: the Windows build runs it too.

#include "export/report/pdf_truetype.h"

#include <gtest/gtest.h>

#include "export/report/embedded_fonts.h"
#include "export/report/pdf_document.h"
#include "host/failure.h"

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
  const TrueTypeFont fallback(
      std::string_view(reinterpret_cast<const char*>(embedded::kDroidSansFallbackFull),
                       embedded::kDroidSansFallbackFull_size));
  for (const char32_t c : {U'\u677F', U'\u3042', U'\uAC00'}) {  // Han, kana, Hangul
    EXPECT_NE(fallback.GlyphOf(c), 0) << static_cast<std::uint32_t>(c);
  }
  EXPECT_EQ(fallback.GlyphOf(U'\u0915'), 0) << "Devanagari is in neither";
  EXPECT_EQ(font.GlyphOf(U'\u0915'), 0);
  EXPECT_EQ(font.GlyphOf(U'\U0010FFFD'), 0);
  // Widths as the font has them: DejaVu Sans's digits are all 636/1000.
  EXPECT_NEAR(font.Advance(font.GlyphOf(U'0')), 636, 1);
  EXPECT_NEAR(font.Advance(font.GlyphOf(U'8')), 636, 1);
  EXPECT_NEAR(TextWidth(Face::kRegular, "0123", 10), 4 * 6.36, 0.05);
  EXPECT_GT(font.ascent, 0);
  EXPECT_LT(font.descent, 0);
}

// The outline of each glyph of a font with long loca offsets, read from
// its own table directory.
std::vector<std::string> Outlines(const std::string& font) {
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(font.at(at + k));
    return v;
  };
  const std::size_t tables = (static_cast<unsigned char>(font.at(4)) << 8) | font.at(5);
  std::uint32_t loca = 0, locaSize = 0, glyf = 0;
  for (std::size_t t = 0; t < tables; ++t) {
    if (font.compare(12 + 16 * t, 4, "loca") == 0) {
      loca = u32(12 + 16 * t + 8);
      locaSize = u32(12 + 16 * t + 12);
    }
    if (font.compare(12 + 16 * t, 4, "glyf") == 0) glyf = u32(12 + 16 * t + 8);
  }
  std::vector<std::string> outlines;
  for (std::uint32_t k = 0; k + 8 <= locaSize; k += 4) {
    outlines.push_back(font.substr(glyf + u32(loca + k), u32(loca + k + 4) - u32(loca + k)));
  }
  return outlines;
}

std::uint16_t FirstPart(const std::string& composite) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(composite.at(12)) << 8) |
                                    static_cast<unsigned char>(composite.at(13)));
}

TEST(TrueTypeFont, ASubsetNumbersItsGlyphsInOrderWithTheirParts) {
  const TrueTypeFont font(Embedded());
  // "é" is a composite of "e" and the acute accent: both parts join the
  // end of the order, and the composite names them by their new numbers.
  const std::uint16_t eAcute = font.GlyphOf(U'\u00E9');
  const std::uint16_t zhe = font.GlyphOf(U'\u0416');
  std::vector<std::uint16_t> order{0, zhe, eAcute};
  const std::string subset = font.Subset(order);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ((std::vector<std::uint16_t>{order[0], order[1], order[2]}),
            (std::vector<std::uint16_t>{0, zhe, eAcute}));
  EXPECT_EQ(order[3], font.GlyphOf(U'e'));
  EXPECT_LT(subset.size(), 8000u) << "five glyphs of a font of thousands";
  const std::vector<std::string> outlines = Outlines(subset);
  ASSERT_EQ(outlines.size(), 5u);
  for (const std::string& o : outlines) EXPECT_FALSE(o.empty());
  EXPECT_EQ(FirstPart(outlines[2]), 3) << "the composite's first part, renumbered";
  // The outlines themselves are the font's own.
  std::vector<std::uint16_t> alone{0, font.GlyphOf(U'e')};
  EXPECT_EQ(Outlines(font.Subset(alone)).at(1), outlines[3]);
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
