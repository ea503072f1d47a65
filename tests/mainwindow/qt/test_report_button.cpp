// The main window's Report button: shown after a run that wrote files,
// opening the report of that run; taken away by a run that wrote none.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeView>

#include "mainwindow/qt/ostrel_main.h"
#include "mainwindow/qt/report_window.h"
#include "settings/keys.h"
#include "tests/mainwindow/qt/window_fixture.h"

namespace quorvane::testsupport {
namespace {

using mainwindow::ReportWindow;

class ReportButtonTest : public WindowTest {
 protected:
  ReportButtonTest() {
    store.values[settings::keys::kFNprefix] = "PVias";
    StartEditor();
    Open();
    window->show();
  }
  bool ReportShown() { return Find<QPushButton>("cmdReport")->isVisible(); }
};

TEST_F(ReportButtonTest, ARunThatWroteFilesOffersItsReport) {
  EXPECT_FALSE(ReportShown());
  Click("cmdReport");  // hidden and without a run: nothing opens
  EXPECT_EQ(window->reportWindow(), nullptr);

  Click("cmdRun");
  ASSERT_TRUE(ReportShown());
  EXPECT_EQ(Find<QPushButton>("cmdReport")->text(), "Report");
  Click("cmdReport");
  ReportWindow* report = window->reportWindow();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(report->isVisible());
  const auto& pairs = report->report().pairs;
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].fileName, "PVias1-2.drl");
  EXPECT_EQ(pairs[0].path, camDir + "PVias1-2.drl");
  EXPECT_EQ(report->report().designName, "small.asc");
  EXPECT_EQ(report->report().layerNames,
            (std::vector<std::string>{"Top", "Inner1", "Inner2", "Bottom"}));
  // The small board's files hold 3, 2 and 1 hits.
  EXPECT_EQ(report->report().totals.fileHits, 6);
}

TEST_F(ReportButtonTest, ARunThatWroteNothingTakesTheReportAwayButNotAnOpenWindow) {
  Click("cmdRun");
  Click("cmdReport");
  QPointer<ReportWindow> open = window->reportWindow();
  ASSERT_TRUE(open);

  Find<QLineEdit>("txbStackedSizeMax")->setText("abc");
  Click("cmdRun");
  EXPECT_FALSE(ReportShown());
  // The window already open still shows its own run.
  ASSERT_TRUE(open);
  EXPECT_EQ(open->report().pairs.size(), 3u);

  Find<QLineEdit>("txbStackedSizeMax")->setText("0");
  Click("cmdRun");
  ASSERT_TRUE(ReportShown());
  Click("cmdReport");
  QApplication::processEvents();
  // The older window gave way to the one on the latest run.
  EXPECT_FALSE(open);
  EXPECT_NE(window->reportWindow(), nullptr);
}

TEST_F(ReportButtonTest, ReportComesRightAfterRunByTab) {
  QWidget* next = Find<QPushButton>("cmdRun")->nextInFocusChain();
  while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
  EXPECT_EQ(next, Find<QPushButton>("cmdReport"));
}

}  // namespace
}  // namespace quorvane::testsupport
