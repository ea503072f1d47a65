// The report window's Checks table: one row per finding of the drill
// checks, and the selected finding highlighted on its pair's drill map.

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTableWidget>

#include "export/report/map_findings.h"
#include "export/report/report_svg.h"
#include "mainwindow/qt/picture_view.h"
#include "mainwindow/qt/report_window.h"
#include "tests/export/report/report_fixture.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_folder.h"

namespace quorvane::mainwindow {
namespace {

// Mils: V0 (1-3) and V1 (2-4) at one spot share pair 2-3; V3 and V4 overlap
// in pair 1-2.
const std::vector<testsupport::BoardVia> kVias{{1, 3, 4, 1000, 1000},
                                               {2, 4, 6, 1000, 1000},
                                               {1, 4, 10, 3000, 1000},
                                               {1, 2, 8, 0, 0},
                                               {1, 2, 8, 4, 0}};

// The two findings lie crosswise to the pairs: finding 0 is on pair 1 and finding 1 on pair 0. A
// mix-up of the two indexes would therefore fail here.
TEST(ReportWindowChecks, TheChecksTableListsTheFindingsAndASelectionRingsItOnItsMap) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  auto record = std::make_shared<exporting::RunRecord>(
      testsupport::RecordChain(testsupport::MakeBoard(4, kVias), {}, out.FolderText(), fakes));
  // Declared after the fakes and the folder, so the window is destroyed before them.
  ReportWindow window(record, fakes.messages);
  auto* table = window.findChild<QTableWidget*>("tblChecks");
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->accessibleName().isEmpty());
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->item(0, 0)->text(), "double-hit");
  EXPECT_EQ(table->item(0, 1)->text(), "PVias2-3.drl");
  // 1000 mils are 25.4 mm, which the default format with three decimals writes as 25400.
  EXPECT_EQ(table->item(0, 2)->text(), "X25400Y25400");
  // Tools come first and their vias follow in brackets in the same order: V0 is drilled by T1 and
  // V1 by T2.
  EXPECT_EQ(table->item(0, 3)->text(), "T1,T2 (V0,V1)");
  EXPECT_EQ(table->item(1, 0)->text(), "too-close");
  EXPECT_EQ(table->item(1, 1)->text(), "PVias1-2.drl");

  EXPECT_EQ(window.shownPair(), 0);
  // -1 means that no finding is highlighted; the first pair's map is shown plain.
  EXPECT_EQ(window.highlightedFinding(), -1);
  // The expectations follow without running the event loop, so the window must react to the change
  // of current cell directly.
  table->setCurrentCell(0, 0);
  EXPECT_EQ(window.shownPair(), 1);
  EXPECT_EQ(window.highlightedFinding(), 0);
  // Tab 1 holds the drill map, and selecting a finding brings it to the front.
  EXPECT_EQ(window.findChild<QTabWidget*>("tabPictures")->currentIndex(), 1);
  // The map shown is the one drawn with that finding selected.
  auto* map = window.findChild<PictureView*>("picDrillMap");
  ASSERT_NE(map, nullptr);
  const exporting::DrillReport& report = window.report();
  // The last two arguments are the pair and the finding, here pair 1 with finding 0 as selected
  // above.
  EXPECT_EQ(map->accessibleDescription().toStdString(),
            exporting::DrillMapPicture(report, *record, 1, 0).title);
  // A second selection has to replace both the pair and the highlight, not just one of them.
  table->setCurrentCell(1, 0);
  EXPECT_EQ(window.shownPair(), 0);
  EXPECT_EQ(window.highlightedFinding(), 1);
}

// A single via through all four layers gives each pair one hit, with no neighbour to coincide with
// or come too close to. The table still exists then, with no rows and no placeholder line.
TEST(ReportWindowChecks, ACleanSetHasAnEmptyChecksTable) {
  testsupport::TempFolder out;
  testsupport::FakeServices fakes;
  auto record = std::make_shared<exporting::RunRecord>(testsupport::RecordChain(
      testsupport::MakeBoard(4, {{1, 4, 10, 0, 0}}), {}, out.FolderText(), fakes));
  ReportWindow window(record, fakes.messages);
  auto* table = window.findChild<QTableWidget*>("tblChecks");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 0);
}

}  // namespace
}  // namespace quorvane::mainwindow
