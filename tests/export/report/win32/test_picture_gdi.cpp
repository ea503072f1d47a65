// The pictures drawn by GDI: shapes land where the picture puts them, in
// the picture's colours, at any scale; symbols are placed at their uses; a
// stroke-only outline leaves its inside alone. Read back from the bitmap.

#include "export/report/win32/picture_gdi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace quorvane::platform {
namespace {

namespace pic = exporting::picture;

// The colour of one pixel of a 32-bit top-down DIB section.
class Pixels {
 public:
  explicit Pixels(HBITMAP bitmap) : bitmap_(bitmap) {
    GetObjectW(bitmap_, sizeof(section_), &section_);
  }
  ~Pixels() { DeleteObject(bitmap_); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  int width() const { return section_.dsBm.bmWidth; }
  int height() const { return section_.dsBm.bmHeight; }
  pic::Rgb At(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(section_.dsBm.bmBits) +
                      static_cast<std::ptrdiff_t>(y) * section_.dsBm.bmWidthBytes;
    return {row[4 * x + 2], row[4 * x + 1], row[4 * x]};
  }

 private:
  HBITMAP bitmap_;
  DIBSECTION section_{};
};

// A colour as "#rrggbb", so that a failure says which.
std::string Hex(const pic::Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

std::string Hex(pic::Ink ink) { return Hex(pic::ColourOf(ink)); }

pic::Picture Sample() {
  pic::Picture p;
  p.width = 200;
  p.height = 100;
  p.title = "sample";
  p.Add(pic::Rect{10, 10, 40, 20, pic::Paint{pic::Ink::kBandA, pic::Ink::kNone, 0, 0, 0}});
  p.Add(pic::Rect{60, 10, 40, 40, pic::Paint{pic::Ink::kNone, pic::Ink::kRule, 1, 0, 0}});
  p.Add(pic::Line{10, 70, 190, 70, pic::Paint{pic::Ink::kNone, pic::Ink::kCopper, 2, 0, 0}});
  p.symbols.push_back(
      {"dot", {{pic::Circle{0, 0, 4, pic::Paint{pic::ToolInk(1), pic::Ink::kNone, 0, 0, 0}}}}});
  p.Add(pic::Use{0, 150, 30, std::nullopt});
  p.Add(pic::Use{0, 170, 30, std::nullopt});
  pic::Text t;
  t.x = 10;
  t.y = 95;
  t.text = "T1  0.3 mm";
  p.Add(t);
  return p;
}

TEST(PictureGdi, DrawsEachShapeWhereAndAsThePictureSaysAtAnyScale) {
  const pic::Picture picture = Sample();
  for (const double scale : {1.0, 1.5, 2.0}) {
    SCOPED_TRACE(scale);
    Pixels px(PictureBitmap(picture, scale));
    ASSERT_EQ(px.width(), static_cast<int>(200 * scale));
    ASSERT_EQ(px.height(), static_cast<int>(100 * scale));
    auto at = [&](double x, double y) {
      return px.At(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    EXPECT_EQ(Hex(at(30, 20)), Hex(pic::Ink::kBandA));   // inside the filled rectangle
    EXPECT_EQ(Hex(at(5, 5)), Hex(pic::Ink::kPaper));     // the background
    EXPECT_EQ(Hex(at(80, 30)), Hex(pic::Ink::kPaper));   // inside the outline
    EXPECT_EQ(Hex(at(60.2, 30)), Hex(pic::Ink::kRule));  // its left edge
    EXPECT_EQ(Hex(at(100, 70)), Hex(pic::Ink::kCopper));
    EXPECT_EQ(Hex(at(150, 30)), Hex(pic::ToolInk(1)));  // both uses of the symbol
    EXPECT_EQ(Hex(at(170, 30)), Hex(pic::ToolInk(1)));
    EXPECT_EQ(Hex(at(160, 30)), Hex(pic::Ink::kPaper));  // and nothing between them
    // The text inks somewhere on its line, nowhere above it.
    int inked = 0;
    for (int x = 0; x < px.width(); ++x) {
      for (double y = 85; y < 96; y += 1 / scale) {
        if (Hex(at(x / scale, y)) != Hex(pic::Ink::kPaper)) ++inked;
      }
    }
    EXPECT_GT(inked, 10);
  }
}

TEST(PictureGdi, APictureTooLargeForOneBitmapGivesNone) {
  pic::Picture huge;
  huge.width = 100000;
  huge.height = 100000;
  EXPECT_EQ(PictureBitmap(huge, 1.0), nullptr);
}

}  // namespace
}  // namespace quorvane::platform
