// The pictures drawn by QPainter: they must show what their SVG form shows
// (compared pixel by pixel with Qt SVG's drawing of the same picture), and
// their headings must fit the picture in a real font, which the stack-up of
// two and four layers once did not.

#include "export/report/qt/picture_painter.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>
#include <list>

#include "export/report/picture_svg.h"
#include "export/report/report_svg.h"
#include "tests/export/report/picture_board.h"
#include "tests/export/report/report_fixture.h"
#include "tests/support/temp_folder.h"

namespace quorvane::platform {
namespace {

namespace pic = exporting::picture;

QImage SvgImage(const pic::Picture& picture) {
  QSvgRenderer renderer(QByteArray::fromStdString(pic::SvgText(picture)));
  EXPECT_TRUE(renderer.isValid());
  QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  renderer.render(&painter);
  return image;
}

// The share of pixels whose colours lie clearly apart: edges of
// antialiased shapes and glyphs differ by a little between two drawings,
// a shape in the wrong place or colour differs by a lot.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1;
  std::int64_t different = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 96 || std::abs(qGreen(p) - qGreen(q)) > 96 ||
          std::abs(qBlue(p) - qBlue(q)) > 96) {
        ++different;
      }
    }
  }
  return static_cast<double>(different) / (static_cast<double>(a.width()) * a.height());
}

class QtPicture : public ::testing::Test {
 protected:
  exporting::DrillReport Report(const sim::Board& board, testsupport::ChainOptions options = {}) {
    // A folder of its own for each run, so that no run finds another's files.
    runs.emplace_back();
    record = testsupport::RecordChain(board, options, runs.back().FolderText(), fakes);
    return exporting::BuildDrillReport(record);
  }
  std::list<testsupport::TempFolder> runs;
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  exporting::RunRecord record;
};

TEST_F(QtPicture, DrawsWhatTheSvgFormShows) {
  const exporting::DrillReport report = Report(testsupport::PictureBoard(), {false, 0, 1.5, -2});
  std::vector<pic::Picture> pictures{exporting::StackupPicture(report)};
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    pictures.push_back(exporting::DrillMapPicture(report, record, k));
  }
  for (const pic::Picture& picture : pictures) {
    SCOPED_TRACE(picture.title);
    const QImage drawn = PictureImage(picture);
    ASSERT_EQ(drawn.width(), static_cast<int>(picture.width));
    QImage white(drawn.size(), drawn.format());
    white.fill(Qt::white);
    // Measured against what the picture inks at all, since a map is mostly
    // white: a blank or misplaced drawing differs by about all of it.
    const double inked = DifferentShare(SvgImage(picture), white);
    EXPECT_GT(inked, 0.001);
    EXPECT_LT(DifferentShare(drawn, SvgImage(picture)), 0.1 * inked);
    if (const char* keep = std::getenv("QUORVANE_KEEP_PICTURES")) {
      const QString base = QString::fromUtf8(keep) + "/" +
                           QString::number(static_cast<int>(&picture - pictures.data()));
      drawn.save(base + "-qt.png");
      SvgImage(picture).save(base + "-svg.png");
    }
  }
}

TEST_F(QtPicture, HeadingsFitTheirPictureInARealFont) {
  QFont bold;
  bold.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Arial")});
  bold.setPixelSize(static_cast<int>(pic::kHeadingSize));
  bold.setBold(true);
  const QFontMetricsF metrics(bold);
  for (const std::int32_t layers : {2, 4, 6}) {
    SCOPED_TRACE(layers);
    const exporting::DrillReport report = Report(testsupport::TestBoard(layers, 60, 3, 0, false));
    const pic::Picture stackup = exporting::StackupPicture(report);
    const double right =
        stackup.heading.x + metrics.horizontalAdvance(QString::fromStdString(stackup.heading.text));
    EXPECT_LE(right, stackup.width) << stackup.heading.text;
    EXPECT_EQ(stackup.heading.text, stackup.title);
  }
  // Long layer names shorten a map's heading, never its title.
  sim::Board board = testsupport::TestBoard(3, 60, 3, 0, false);
  board.layerNames[1] = std::string(80, 'W');
  const exporting::DrillReport report = Report(board);
  const pic::Picture map = exporting::DrillMapPicture(report, record, 0);
  EXPECT_NE(map.title.find(std::string(80, 'W')), std::string::npos);
  EXPECT_EQ(map.heading.text.substr(map.heading.text.size() - 3), "...");
  EXPECT_LE(pic::CharCount(map.heading.text) * pic::kHeadingCharWidth + map.heading.x, map.width);
}

TEST_F(QtPicture, PngHasThePicturesSizeAndAnUnwritablePathSaysWhy) {
  const exporting::DrillReport report = Report(testsupport::PictureBoard());
  const pic::Picture stackup = exporting::StackupPicture(report);
  const std::string path = (out.Dir() / "stack.png").string();
  std::string problem;
  ASSERT_TRUE(WritePictureAsPng(stackup, path, problem)) << problem;
  QImage read(QString::fromStdString(path));
  EXPECT_EQ(read.width(), static_cast<int>(std::ceil(stackup.width)));
  EXPECT_EQ(read.height(), static_cast<int>(std::ceil(stackup.height)));
  EXPECT_FALSE(WritePictureAsPng(stackup, (out.Dir() / "no" / "x.png").string(), problem));
  EXPECT_FALSE(problem.empty());
}

}  // namespace
}  // namespace quorvane::platform
