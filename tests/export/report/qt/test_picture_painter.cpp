// The pictures drawn by QPainter: they must show what their SVG form shows
// (compared pixel by pixel with Qt SVG's drawing of the same picture), and
// their headings must fit the picture in a real font, which the stack-up of
// two and four layers once did not.

#include "export/report/qt/picture_painter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <csignal>
#include <cstdlib>
#include <list>

#include "export/report/picture_svg.h"
#include "export/report/report_files.h"
#include "export/report/report_svg.h"
#include "host/failure.h"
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

TEST_F(QtPicture, PngHasThePicturesSize) {
  const exporting::DrillReport report = Report(testsupport::PictureBoard());
  const pic::Picture stackup = exporting::StackupPicture(report);
  std::string png;
  std::string problem;
  ASSERT_TRUE(EncodePictureAsPng(stackup, png, problem)) << problem;
  QImage read;
  ASSERT_TRUE(read.loadFromData(QByteArray::fromStdString(png), "png"));
  EXPECT_EQ(read.width(), static_cast<int>(std::ceil(stackup.width)));
  EXPECT_EQ(read.height(), static_cast<int>(std::ceil(stackup.height)));
}

// A disk that fills up under the stack-up (the file size limit stands in for
// it): one failure of ours, no file cut short or left empty, and nothing of
// the PNG library's own on standard error.
TEST_F(QtPicture, APngTheDiskRefusesLeavesNoFile) {
  const exporting::DrillReport report = Report(testsupport::PictureBoard());
  const std::string path = (out.Dir() / "stack.png").string();
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 512;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  std::optional<Failure> failure;
  try {
    exporting::WriteStackup(report, path, EncodePictureAsPng);
  } catch (const Failure& f) {
    failure = f;
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), 61);
  EXPECT_EQ(said, "");
  EXPECT_TRUE(out.Entries().empty());
  // And with room, the same call writes the whole picture.
  exporting::WriteStackup(report, path, EncodePictureAsPng);
  EXPECT_EQ(testsupport::ReadBytes(path).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace quorvane::platform
