// The drill checks and the changes in every form of the report: the text
// report, the --checks lines, the JSON, the HTML page with its Checks and
// Changes sections, and the rings on the SVG and Gerber drill maps.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "export/report/drill_map_gerber.h"
#include "export/report/map_findings.h"
#include "export/report/picture_svg.h"
#include "export/report/report_checks.h"
#include "export/report/report_html.h"
#include "export/report/report_svg.h"
#include "export/report/report_text.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/run_test_support.h"

namespace quorvane::exporting {
namespace {

using testsupport::BoardVia;

// Mils. V0 (1-3) and V1 (2-4) stacked at one spot share pair 2-3; V3 and V4,
// 8 mil drills 4 mil apart, overlap in pair 1-2; V2 is a through via.
const std::vector<BoardVia> kVias{{1, 3, 4, 1000, 1000},
                                  {2, 4, 6, 1000, 1000},
                                  {1, 4, 10, 3000, 1000},
                                  {1, 2, 8, 0, 0},
                                  {1, 2, 8, 4, 0}};

class ReportChecksTest : public ::testing::Test {
 protected:
  RunRecord Run() {
    return testsupport::RecordChain(testsupport::MakeBoard(4, kVias), {}, out.FolderText(), fakes);
  }
  testsupport::FakeServices fakes;
  testsupport::TempFolder out;
};

TEST_F(ReportChecksTest, TextAndChecksLinesNameEveryFindingAndChange) {
  RunRecord first = Run();
  DrillReport report = BuildDrillReport(first);
  const std::string text = ReportText(report);
  EXPECT_NE(text.find("\ndouble-hit  PVias2-3.drl  X25400Y25400  T1,T2  V0,V1\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\ntoo-close  PVias1-2.drl  X0Y0  X101Y0  -0.102  T2,T2\n"),
            std::string::npos);
  EXPECT_NE(text.find("# no earlier set of this prefix in the folder\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "end\n");

  // The second run over the first one's files, one of which is no longer
  // ours: something else wrote over it.
  testsupport::WriteBytes(out.Dir() / "PVias3-4.drl", "not a drill file\r\n");
  report = BuildDrillReport(Run());
  EXPECT_EQ(ChecksLines(report),
            "double-hit\tPVias2-3.drl\tX25400Y25400\tT1,T2\n"
            "too-close\tPVias1-2.drl\tX0Y0\tX101Y0\t-0.102\n"
            "stacks\t1\t2\n"
            "stacks\t3\t2\n"
            "added\tPVias1-2.drl\t0\n"
            "removed\tPVias1-2.drl\t0\n"
            "resized\tPVias1-2.drl\t0\n"
            "unchanged\tPVias1-2.drl\t4\n"
            "added\tPVias2-3.drl\t0\n"
            "removed\tPVias2-3.drl\t0\n"
            "resized\tPVias2-3.drl\t0\n"
            "unchanged\tPVias2-3.drl\t3\n"
            "unreadable\tPVias3-4.drl\n");
}

TEST_F(ReportChecksTest, JsonCarriesTheChecksAndTheChanges) {
  Run();
  const DrillReport report = BuildDrillReport(Run());
  QJsonParseError error;
  const QJsonDocument doc =
      QJsonDocument::fromJson(QByteArray::fromStdString(ReportJson(report)), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject checks = doc.object()["checks"].toObject();
  EXPECT_EQ(checks["minHoleSpacing"].toDouble(), 0.15);
  const QJsonObject hit = checks["doubleHits"].toArray().at(0).toObject();
  EXPECT_EQ(hit["coordinate"].toString(), "X25400Y25400");
  EXPECT_EQ(hit["xMm"].toDouble(), 25.4);
  EXPECT_EQ(hit["tools"].toArray(), (QJsonArray{1, 2}));
  EXPECT_EQ(checks["tooClose"].toArray().at(0).toObject()["edgeMm"].toDouble(), -0.102);
  const QJsonObject changes = doc.object()["changes"].toObject();
  EXPECT_TRUE(changes["earlierSet"].toBool());
  EXPECT_EQ(changes["files"].toArray().size(), 3);
  EXPECT_FALSE(doc.object()["checkOnly"].toBool());
}

TEST_F(ReportChecksTest, HtmlHasChecksAndChangesAndTheMapsRingTheFindings) {
  const RunRecord record = Run();
  const DrillReport report = BuildDrillReport(record);
  const std::string html = ReportHtml(report, record);
  const std::size_t checks = html.find("<h2 id=\"checks\">Checks</h2>");
  const std::size_t changes = html.find("<h2 id=\"changes\">Changes</h2>");
  ASSERT_NE(checks, std::string::npos);
  ASSERT_NE(changes, std::string::npos);
  const std::string section = html.substr(checks, changes - checks);
  EXPECT_NE(section.find("<td>double-hit</td><td>PVias2-3.drl</td><td>X25400Y25400</td>"),
            std::string::npos)
      << section;
  EXPECT_NE(section.find("<td>too-close</td><td>PVias1-2.drl</td><td>X0Y0 X101Y0</td>"),
            std::string::npos);
  EXPECT_NE(html.find("There was no earlier set of this prefix in the folder."), std::string::npos);

  // The double hit is ringed on the map of 2-3 only, both holes too close
  // on the map of 1-2; a map without findings draws no ring.
  const std::vector<Finding> findings = ReportFindings(report);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(MapMarks(findings, 0).size(), 2u);
  EXPECT_EQ(MapMarks(findings, 1).size(), 1u);
  EXPECT_TRUE(MapMarks(findings, 2).empty());
  const std::string map23 = DrillMapSvg(report, record, 1);
  EXPECT_NE(map23.find("id=\"finding-1\""), std::string::npos);
  EXPECT_NE(map23.find("sym-finding"), std::string::npos);
  EXPECT_EQ(DrillMapSvg(report, record, 2).find("finding"), std::string::npos);
  // A selected finding gets its second ring.
  EXPECT_EQ(DrillMapSvg(report, record, 1).find("sym-selected\""), map23.find("sym-selected\""));
  const std::string selected = picture::SvgText(DrillMapPicture(report, record, 1, 0));
  EXPECT_GT(selected.size(), map23.size());
}

TEST_F(ReportChecksTest, TheGerberMapPutsTheRingOnTheHolesOwnCoordinate) {
  const RunRecord record = Run();
  const DrillReport report = BuildDrillReport(record);
  DrillReport clean = report;
  clean.checks = DrillChecks{};
  auto at = [](const picture::GerberDrawing& d, std::int64_t x, std::int64_t y) {
    return std::count_if(d.placed.begin(), d.placed.end(),
                         [&](const gerber::Point& p) { return p.x == x && p.y == y; });
  };
  // Two hits at 25.4 mm, 25.4 mm, and the ring around them.
  const std::int64_t mm25 = 25400000;
  EXPECT_EQ(at(DrillMapDrawing(clean, record, 1), mm25, mm25), 2);
  EXPECT_EQ(at(DrillMapDrawing(report, record, 1), mm25, mm25), 3);
  // The holes too close: 0 and 0.101 mm, each ringed.
  EXPECT_EQ(at(DrillMapDrawing(report, record, 0), 101000, 0), 2);
  EXPECT_EQ(at(DrillMapDrawing(report, record, 0), 0, 0), 2);
}

TEST_F(ReportChecksTest, AnInchReportAndItsMapsPlaceTheFindingsOnTheFilesOwnNumbers) {
  // 1000 mils are 10000 units of an inch file's 2.4 digits: read on the
  // millimetre grid they would be 10 mm, and the ring would miss the hole.
  struct Case {
    DrillZeros zeros;
    const char* doubleHit;
    const char* tooClose;
  };
  const Case cases[] = {
      {DrillZeros::kLeadingOmitted, "X10000Y10000", "X0Y0 X40Y0"},
      {DrillZeros::kTrailingOmitted, "X01Y01", "X0Y0 X00004Y0"},
      {DrillZeros::kDecimalPoint, "X1.0000Y1.0000", "X0.0000Y0.0000 X0.0040Y0.0000"},
  };
  for (const Case& c : cases) {
    DrillFormat inch;
    inch.units = DrillUnits::kInches;
    SetDefaultDigits(inch);
    inch.zeros = c.zeros;
    testsupport::ChainOptions options;
    options.format = inch;
    testsupport::TempFolder folder;
    const RunRecord record = testsupport::RecordChain(testsupport::MakeBoard(4, kVias), options,
                                                      folder.FolderText(), fakes);
    const DrillReport report = BuildDrillReport(record);
    const std::string file23 = testsupport::ReadBytes(folder.Dir() / "PVias2-3.drl");
    EXPECT_NE(file23.find(std::string("\r\n") + c.doubleHit + "\r\n"), std::string::npos) << file23;

    const std::string text = ReportText(report);
    EXPECT_NE(text.find(std::string("\ndouble-hit  PVias2-3.drl  ") + c.doubleHit + "  T1,T2"),
              std::string::npos)
        << text;
    const std::vector<Finding> findings = ReportFindings(report);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].place, c.doubleHit);
    EXPECT_EQ(findings[1].place, c.tooClose);
    // 4 mils between the centres of two 8 mil drills, read back from the
    // inch grid and the inch sizes.
    EXPECT_EQ(findings[1].detail, "edge -0.102 mm, T2,T2");

    QJsonParseError error;
    const QJsonObject checks =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReportJson(report)), &error)
            .object()["checks"]
            .toObject();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject hit = checks["doubleHits"].toArray().at(0).toObject();
    EXPECT_EQ(hit["coordinate"].toString().toStdString(), c.doubleHit);
    EXPECT_EQ(hit["xMm"].toDouble(), 25.4);
    EXPECT_DOUBLE_EQ(checks["tooClose"].toArray().at(0).toObject()["otherXMm"].toDouble(), 0.1016);

    // The ring stands on the two hits at 25.4 mm, 25.4 mm in the Gerber map.
    const picture::GerberDrawing map = DrillMapDrawing(report, record, 1);
    const std::int64_t mm25 = 25400000;
    EXPECT_EQ(std::count_if(map.placed.begin(), map.placed.end(),
                            [&](const gerber::Point& p) { return p.x == mm25 && p.y == mm25; }),
              3);
  }
}

}  // namespace
}  // namespace quorvane::exporting
