// The drill maps as Gerber drawings: the SVG map's picture drawn as strokes,
// every hit's symbol on its drill file's coordinate, a file that names its
// pair and cannot be broken by the design's texts.

#include "export/report/drill_map_gerber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <sstream>

#include "export/report/report_files.h"
#include "export/report/report_svg.h"
#include "tests/export/excellon_reader.h"
#include "tests/export/report/report_fixture.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

// from_chars stops at the first character that is not part of the number, so "1C0.2" gives 1. Text
// that does not start with a number leaves n at 0.
std::int64_t Integer(const std::string& text) {
  std::int64_t n = 0;
  std::from_chars(text.data(), text.data() + text.size(), n);
  return n;
}

struct FileHit {
  std::size_t tool = 0;
  gerber::Point at;  // nanometres
};

// The hits of a drill file as tool index and position, read from the file
// itself.
std::vector<FileHit> DrillFileHits(const std::string& path) {
  const testsupport::ReadDrillFile file = testsupport::ReadExcellon(testsupport::ReadBytes(path));
  std::vector<FileHit> hits;
  for (std::size_t tool = 0; tool < file.tools.size(); ++tool) {
    for (const testsupport::ReadHit& hit : file.tools[tool].hits) {
      hits.push_back({tool, {gerber::Nm(hit.x), gerber::Nm(hit.y)}});
    }
  }
  return hits;
}

// The centres of the full circles of a Gerber file: each is drawn from its
// rightmost point, so the centre is that point moved by I, J.
std::vector<gerber::Point> CircleCentres(const std::string& text) {
  std::vector<gerber::Point> centres;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("G03X")) continue;
    const std::size_t y = line.find('Y');
    const std::size_t i = line.find('I');
    const std::size_t j = line.find('J');
    centres.push_back({Integer(line.substr(4, y - 4)) + Integer(line.substr(i + 1, j - i - 1)),
                       Integer(line.substr(y + 1, i - y - 1))});
  }
  return centres;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search goes on one character after each match, so overlapping matches count too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class DrillMapGerberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six layers, 500 vias, seed 13, the first via definition without a drill, and no upside-down
    // via. The fixed seed gives the tests the same board on each run.
    const sim::Board board = testsupport::TestBoard(6, 500, 13, 1, false);
    // Offsets with thousandths that a rounding of its own would move.
    record = testsupport::RecordChain(board, {true, 0.3, 4.5005, -7.2495}, out.FolderText(), fakes);
    report = BuildDrillReport(record);
  }
  // The run writes its drill files here and record.fileNames points at them; the tests open them
  // again after SetUp.
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  RunRecord record;
  DrillReport report;
};

TEST_F(DrillMapGerberTest, EverySymbolSitsOnItsDrillFilesCoordinate) {
  ASSERT_EQ(report.pairs.size(), 5u);
  std::size_t tools = 0;
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    SCOPED_TRACE(report.pairs[k].stem);
    const std::vector<FileHit> expected = DrillFileHits(record.fileNames[k]);
    ASSERT_FALSE(expected.empty());
    const picture::Picture map = DrillMapPicture(report, record, k);
    const picture::GerberDrawing drawing = picture::GerberDrawingOf(map);
    // The hits are placed first, in the drill file's order; the legend's
    // symbols follow.
    ASSERT_EQ(drawing.placed.size(), expected.size() + report.pairs[k].tools.size());
    std::vector<const picture::Use*> uses;
    for (const picture::Node& n : map.nodes) {
      if (const auto* u = std::get_if<picture::Use>(&n.shape)) uses.push_back(u);
    }
    ASSERT_EQ(uses.size(), drawing.placed.size());
    ASSERT_TRUE(map.board.has_value());
    const picture::BoardFrame& f = *map.board;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(uses[i]->symbol, expected[i].tool) << i;
      EXPECT_EQ(drawing.placed[i].x, expected[i].at.x) << i;
      EXPECT_EQ(drawing.placed[i].y, expected[i].at.y) << i;
      // The frame puts the board where the picture drew it, so the drawing
      // lies over the copper at true size: within the drill file's rounding.
      const double slack = 0.0006 * f.pixelsPerMm + 1e-9;
      EXPECT_NEAR(f.originX + uses[i]->board->x * f.pixelsPerMm, uses[i]->x, slack) << i;
      EXPECT_NEAR(f.originY - uses[i]->board->y * f.pixelsPerMm, uses[i]->y, slack) << i;
    }
    // And the written file: the first tool's symbol is a dot, drawn as two
    // circles around its hit, read back from the text.
    const std::vector<gerber::Point> centres = CircleCentres(DrillMapGerber(report, record, k, ""));
    for (const FileHit& hit : expected) {
      if (hit.tool != 0) continue;
      const auto same = [&](const gerber::Point& c) { return c.x == hit.at.x && c.y == hit.at.y; };
      EXPECT_EQ(std::count_if(centres.begin(), centres.end(), same), 2)
          << hit.at.x << "," << hit.at.y;
    }
    tools = std::max(tools, report.pairs[k].tools.size());
  }
  EXPECT_GT(tools, 1u) << "the board should give a pair several tools";
}

TEST_F(DrillMapGerberTest, IsTheSvgMapsPictureAsAFileOfStrokes) {
  const picture::Picture map = DrillMapPicture(report, record, 1);
  const picture::GerberDrawing drawing = DrillMapDrawing(report, record, 1);
  const std::string text = DrillMapGerber(report, record, 1, "2026-12-25T13:04:30+01:00");
  const std::string title = "Drill map PVias2-3.drl: layers 2 " + report.pairs[1].topName +
                            " to 3 " + report.pairs[1].bottomName + ", " +
                            std::to_string(report.pairs[1].hits) + " hits";
  EXPECT_EQ(map.title, title);
  EXPECT_EQ(drawing.title, title);
  EXPECT_EQ(text.substr(0, text.find('\n')), "G04 " + title + "*");
  EXPECT_NE(DrillMapSvg(report, record, 1).find("<title>" + title + "</title>"), std::string::npos);
  for (const char* line :
       {"%TF.CreationDate,2026-12-25T13:04:30+01:00*%\n", "%TF.FileFunction,Drillmap*%\n",
        "%TF.FilePolarity,Positive*%\n", "%FSLAX46Y46*%\n", "%MOMM*%\n"}) {
    EXPECT_EQ(Count(text, line), 1u) << line;
  }
  EXPECT_EQ(Count(text, "%AD"), 1u) << "one aperture draws every stroke";
  EXPECT_EQ(Count(text, "D01*"), drawing.strokes.size());
  EXPECT_EQ(Count(text, "D03*"), 0u) << "no flashes";
  EXPECT_TRUE(text.ends_with("M02*\n"));
  // Every line is one whole command.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.ends_with("*") || line.ends_with("*%")) << line;
  }
}

// A CAM user measures the drawing: the corner labels must give the corners
// of the frame as it is drawn, not the hits' extent inside its margin.
TEST_F(DrillMapGerberTest, TheFrameCornersReadWhereTheFrameIsDrawn) {
  const picture::Picture map = BoardScaleDrillMap(report, record, 0);
  const picture::GerberDrawing drawing = DrillMapDrawing(report, record, 0);
  const picture::Rect* frame = nullptr;
  std::map<std::string, std::string> labels;
  for (const picture::Node& n : map.nodes) {
    if (const auto* r = std::get_if<picture::Rect>(&n.shape); r && !frame) frame = r;
    if (const auto* t = std::get_if<picture::Text>(&n.shape)) labels[t->id] = t->text;
  }
  ASSERT_NE(frame, nullptr);
  // The file is drawn from this picture, labels and all.
  EXPECT_EQ(picture::GerberDrawingOf(map).strokes.size(), drawing.strokes.size());
  // The frame's corners as the drawing's strokes have them.
  const picture::BoardFrame& f = *map.board;
  const gerber::Point low{gerber::Nm((frame->x - f.originX) / f.pixelsPerMm),
                          gerber::Nm((f.originY - frame->y - frame->height) / f.pixelsPerMm)};
  const gerber::Point high{gerber::Nm((frame->x + frame->width - f.originX) / f.pixelsPerMm),
                           gerber::Nm((f.originY - frame->y) / f.pixelsPerMm)};
  auto drawn = [&](const gerber::Point& a, const gerber::Point& b) {
    return std::any_of(drawing.strokes.begin(), drawing.strokes.end(), [&](const auto& s) {
      return std::abs(s.from.x - a.x) <= 1 && std::abs(s.from.y - a.y) <= 1 &&
             std::abs(s.to.x - b.x) <= 1 && std::abs(s.to.y - b.y) <= 1;
    });
  };
  EXPECT_TRUE(drawn(low, {high.x, low.y}) || drawn({high.x, low.y}, low));
  EXPECT_TRUE(drawn(high, {low.x, high.y}) || drawn({low.x, high.y}, high));
  auto mm = [](std::int64_t nm) {
    std::ostringstream text;
    text << static_cast<double>((nm + (nm < 0 ? -500 : 500)) / 1000) / 1000;
    return text.str();
  };
  EXPECT_EQ(labels.at("extent-min"), "(" + mm(low.x) + ", " + mm(low.y) + ") mm");
  EXPECT_EQ(labels.at("extent-max"), "(" + mm(high.x) + ", " + mm(high.y) + ") mm");
  // The frame lies outside every hit, so its labels are not the extent's.
  EXPECT_LT(low.x, gerber::Nm(report.extent.minX));
  EXPECT_GT(high.y, gerber::Nm(report.extent.maxY));
  // The screen's map keeps the extent it has always named.
  EXPECT_NE(DrillMapSvg(report, record, 0).find(">(" + mm(gerber::Nm(report.extent.minX))),
            std::string::npos);
}

TEST(DrillMapGerberNames, DesignTextsCannotEndACommand) {
  RunRecord record;
  record.designName = "a*b%c,d";
  record.layerNames = {"To*p", "Bot%tom"};
  record.pairs.resize(1);
  record.pairs[0].Label = "1-2:  (To*p --- Bot%tom )";
  record.fileNames = {"/out/x*1-2.drl"};
  record.filesWritten = 1;
  const DrillReport report = BuildDrillReport(record);
  const std::string text = DrillMapGerber(report, record, 0, "");
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "G04 Drill map x\\u002A1-2.drl: layers 1 To\\u002Ap to 2 Bot\\u0025tom, 0 hits*");
  EXPECT_EQ(Count(text, "%TF.SameCoordinates,a\\u002Ab\\u0025c\\u002Cd*%\n"), 1u);
  EXPECT_EQ(Count(text, "CreationDate"), 0u) << "no date given, none written";
  // The letters are drawn, whatever they are.
  EXPECT_GT(DrillMapDrawing(report, record, 0).strokes.size(), 100u);
}

TEST_F(DrillMapGerberTest, TheMapsAreWrittenAsGerberWhenAskedFor) {
  testsupport::TempFolder maps;
  const std::vector<std::string> paths =
      WriteDrillMaps(report, record, maps.path(), MapFormat::kGerber);
  ASSERT_EQ(paths.size(), report.pairs.size());
  EXPECT_EQ(fs::path(paths[0]).filename(), "PVias1-2-map.gbr");
  EXPECT_TRUE(testsupport::ReadBytes(paths[0]).starts_with("G04 Drill map PVias1-2.drl"));

  const std::vector<std::string> saved =
      SaveReportBeside(report, record, maps.path() + "/job.txt", MapFormat::kGerber);
  // Two other files come first in the list, so the maps start at index 2; with five pairs that
  // makes seven paths.
  ASSERT_EQ(saved.size(), 2 + report.pairs.size());
  EXPECT_EQ(fs::path(saved[2]).filename(), "job-PVias1-2-map.gbr");
  // Without a format argument the maps are SVG.
  EXPECT_EQ(fs::path(SaveReportBeside(report, record, maps.path() + "/job.txt")[2]).filename(),
            "job-PVias1-2-map.svg");
}

}  // namespace
}  // namespace quorvane::exporting
