// The drill maps as Gerber drawings: every hit's symbol on its drill file's
// coordinate, a file of strokes only that names its pair, and the stroke
// font the titles and legends are drawn with.

#include "export/report/drill_map_gerber.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <sstream>

#include "export/report/gerber_strokes.h"
#include "export/report/report_files.h"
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

// The hits of a drill file as (tool index, x, y) in nanometres, read from
// the file itself.
std::vector<GerberDrawing::Hit> DrillFileHits(const std::string& path) {
  std::istringstream in(testsupport::ReadBytes(path));
  std::vector<GerberDrawing::Hit> hits;
  std::size_t tool = 0;
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the LF, so the CR of a CR LF ending is still on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The C marks a line of the tool table. "T1C0.2" gives number 1 and so index 0, and the hits
    // that follow are filed under that index until the next such line.
    if (line.size() > 1 && line[0] == 'T' && line.find('C') != std::string::npos) {
      tool = static_cast<std::size_t>(Integer(line.substr(1))) - 1;
    } else if (!line.empty() && line[0] == 'X') {
      const std::size_t y = line.find('Y');
      // The file counts in thousandths of a millimetre and the drawing in nanometres, hence the
      // factor: X4500 becomes 4500000, which is 4.5 mm.
      hits.push_back(
          {tool, {Integer(line.substr(1, y - 1)) * 1000, Integer(line.substr(y + 1)) * 1000}});
    }
  }
  return hits;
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

TEST_F(DrillMapGerberTest, EverySymbolSitsOnItsDrillFilesCoordinateInsideTheFrame) {
  // Six layers have five neighbouring pairs.
  ASSERT_EQ(report.pairs.size(), 5u);
  std::size_t tools = 0;
  for (std::size_t k = 0; k < report.pairs.size(); ++k) {
    SCOPED_TRACE(report.pairs[k].stem);
    const GerberDrawing drawing = DrillMapDrawing(report, record, k);
    const std::vector<GerberDrawing::Hit> expected = DrillFileHits(record.fileNames[k]);
    ASSERT_EQ(drawing.hits.size(), expected.size());
    // An empty pair would let the loop below pass without comparing anything.
    ASSERT_FALSE(expected.empty());
    // The frame is drawn first, from its low corner to its high one.
    const gerber::Point low = drawing.strokes.at(0).from;
    // Two sides of the frame lead from one corner to the opposite one, so the second stroke ends
    // at the high corner.
    const gerber::Point high = drawing.strokes.at(1).to;
    // Compared index by index: the drawing must hold its hits in the order of the drill file.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(drawing.hits[i].tool, expected[i].tool) << i;
      // Exact, without a tolerance. A via on a whole thousandth moved by 4.5005 mm falls half way
      // between two thousandths, so a drawing that rounded differently from the drill file would
      // be 1000 nm off.
      EXPECT_EQ(drawing.hits[i].centre.x, expected[i].centre.x) << i;
      EXPECT_EQ(drawing.hits[i].centre.y, expected[i].centre.y) << i;
      EXPECT_TRUE(expected[i].centre.x > low.x && expected[i].centre.x < high.x &&
                  expected[i].centre.y > low.y && expected[i].centre.y < high.y);
    }
    tools = std::max(tools, report.pairs[k].tools.size());
  }
  EXPECT_GT(tools, 1u) << "the board should give a pair several tools";
}

TEST_F(DrillMapGerberTest, IsAFileOfStrokesOnlyThatNamesItsPair) {
  // Pairs count from 0, so index 1 is layers 2-3.
  const GerberDrawing drawing = DrillMapDrawing(report, record, 1);
  const std::string text = DrillMapGerber(report, record, 1, "2026-12-25T13:04:30+01:00");
  EXPECT_EQ(text.substr(0, text.find('\n')), "G04 Drill map PVias2-3.drl: layers 2-3, " +
                                                 report.pairs[1].topName + " to " +
                                                 report.pairs[1].bottomName + "*");
  EXPECT_EQ(drawing.title, "Drill map PVias2-3.drl: layers 2-3, " + report.pairs[1].topName +
                               " to " + report.pairs[1].bottomName);
  // Format 4.6 in millimetres makes one file unit a nanometre, the same unit as the drawing's
  // points.
  for (const char* line :
       {"%TF.GenerationSoftware,Quorvane,quorvane,1.40*%\n",
        "%TF.CreationDate,2026-12-25T13:04:30+01:00*%\n", "%TF.FileFunction,Drillmap*%\n",
        "%TF.FilePolarity,Positive*%\n", "%FSLAX46Y46*%\n", "%MOMM*%\n", "%ADD10C,0.100000*%\n"}) {
    EXPECT_EQ(Count(text, line), 1u) << line;
  }
  EXPECT_EQ(Count(text, "%AD"), 1u) << "one aperture draws every stroke";
  // D01 draws a line and D03 flashes an aperture, so the count of D01 must equal the number of
  // strokes.
  EXPECT_EQ(Count(text, "D01*"), drawing.strokes.size());
  EXPECT_EQ(Count(text, "D03*"), 0u) << "no flashes";
  EXPECT_TRUE(text.ends_with("M02*\n"));
  // Every line is one whole command.
  std::istringstream lines(text);
  // The LF after M02* yields no further line here, while an empty line inside the file would fail
  // the check.
  for (std::string line; std::getline(lines, line);) {
    EXPECT_TRUE(line.ends_with("*") || line.ends_with("*%")) << line;
  }
}

// In Gerber * ends a command and % encloses an extended one, so either of them raw in a name would
// break the file.
TEST(DrillMapGerberNames, DesignTextsCannotEndACommand) {
  // Filled by hand instead of by a run: one pair without hits, with the label, file name and count
  // the report is built from.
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
            "G04 Drill map x\\u002A1-2.drl: layers 1-2, To\\u002Ap to Bot\\u0025tom*");
  // The comma is escaped here because it separates the fields of an attribute; the G04 title above
  // keeps its commas.
  EXPECT_EQ(Count(text, "%TF.SameCoordinates,a\\u002Ab\\u0025c\\u002Cd*%\n"), 1u);
  EXPECT_EQ(Count(text, "CreationDate"), 0u) << "no date given, none written";
}

// A text and the sum of its characters' strokes: "0.3 MM" is 9 + 1 + 11, nothing for the space,
// then 4 + 4, so 29.
struct GlyphCase {
  const char* text;
  std::size_t strokes;
};

class StrokeFont : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(StrokeFont, DrawsEachCharacterWithItsStrokes) {
  gerber::Strokes strokes;
  const std::int64_t advance = gerber::AddText(strokes, GetParam().text, {0, 0}, 6000000);
  EXPECT_EQ(strokes.size(), GetParam().strokes);
  // Measuring and drawing must agree, or text placed by its measured width would end up elsewhere.
  EXPECT_EQ(advance, gerber::TextWidth(GetParam().text, 6000000));
  for (const gerber::Stroke& s : strokes) {
    // Inside the capital height, the comma's tail excepted.
    EXPECT_GE(s.from.y, -1000000);
    EXPECT_LE(s.from.y, 6000000);
    EXPECT_LE(s.to.x, advance);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, StrokeFont, ::testing::Values(
    GlyphCase{"T", 2},
    GlyphCase{"t", 2},                  // small letters drawn as capitals
    GlyphCase{"T1", 5},
    GlyphCase{"   ", 0},
    GlyphCase{"\xC3\xBC", 7},           // one character the font has not: one "?"
    GlyphCase{"?", 7},
    GlyphCase{"0.3 MM", 9 + 1 + 11 + 4 + 4}));
// clang-format on

TEST(StrokeFont, AdvancesOneCellPerCharacterNotPerByte) {
  // Each \xC3\xBC is one character in two UTF-8 bytes, so four bytes take the width of "ab".
  EXPECT_EQ(gerber::TextWidth("ab", 6), gerber::TextWidth("\xC3\xBC\xC3\xBC", 6));
  // A cell is as wide as the text is high: three characters at 6 mm take 18 mm.
  EXPECT_EQ(gerber::TextWidth("abc", 6000000), 3 * 6000000);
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
