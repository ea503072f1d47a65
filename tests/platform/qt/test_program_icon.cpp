// The mark the Qt windows carry: every size a window manager asks for is
// drawn, and the small one is the mark, not an empty or a scaled image.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "platform/qt/program_icon.h"

namespace quorvane::platform {
namespace {

TEST(ProgramIcon, HoldsTheMarkFrom16To256Pixels) {
  const QIcon icon = ProgramIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (int size : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;

  // On the 16 by 16 grid the mark is drawn on, as pixels: the board's
  // ground, a copper layer, the drilled hole and the blank corner.
  const QImage small = icon.pixmap(QSize(16, 16)).toImage();
  ASSERT_EQ(small.size(), QSize(16, 16));
  struct Pixel {
    int x, y;
    QRgb rgb;
  };
  // clang-format off
  const Pixel pixels[] = {
      {1, 8, qRgb(0x1f, 0x3a, 0x5f)},   // ground
      {3, 4, qRgb(0xe8, 0xa3, 0x3d)},   // copper, top layer
      {12, 12, qRgb(0xe8, 0xa3, 0x3d)}, // copper, bottom layer, no hole there
      {8, 5, qRgb(0x0d, 0x1b, 0x2a)},   // the hole
      {5, 8, qRgb(0xf4, 0xf6, 0xf8)},   // its plating
  };
  // clang-format on
  for (const Pixel& p : pixels) {
    EXPECT_EQ(QColor(small.pixel(p.x, p.y)).name(), QColor(p.rgb).name()) << p.x << "," << p.y;
  }
  EXPECT_LT(qAlpha(small.pixel(0, 0)), 32) << "the rounded corner is see-through";

  const QImage large = icon.pixmap(QSize(256, 256)).toImage();
  EXPECT_EQ(QColor(large.pixel(128, 80)).name(), QColor(qRgb(0x0d, 0x1b, 0x2a)).name());
}

}  // namespace
}  // namespace quorvane::platform
