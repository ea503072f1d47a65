// The run's state in the main window, without a toolkit: what a run locks and
// gives back, and how often it hands the events to the window system.

#include "mainwindow/window_run.h"

#include <gtest/gtest.h>

#include <chrono>

#include "tests/mainwindow/fake_main_view.h"

namespace quorvane::mainwindow {
namespace {

using namespace std::chrono_literals;
using testsupport::FakeMainView;

constexpr Control kAll[] = {
    Control::cmdSetVias,        Control::cmdRefresh,
    Control::txbExportFolder,   Control::cmdBrowse,
    Control::txbFnamePrefix,    Control::chkPartialViasOnly,
    Control::txbStackedSizeMax, Control::TxbOffsetX,
    Control::TxbOffsetY,        Control::cmdRun,
    Control::cmdClose,          Control::cmdExplore,
};

class WindowRunTest : public ::testing::Test {
 protected:
  std::chrono::steady_clock::time_point time{};
  FakeMainView view;
  WindowRun run{view, [this] { return time; }};
};

TEST_F(WindowRunTest, ARunLocksEverythingButCancelAndGivesBackWhatTheRunLeft) {
  run.SetRunning(true);
  for (Control control : kAll) {
    EXPECT_EQ(view.IsEnabled(control), control == Control::cmdRun) << static_cast<int>(control);
  }
  EXPECT_EQ(view.buttonCaptions[Control::cmdRun], "Cancel");
  EXPECT_TRUE(view.waitCursor);
  EXPECT_TRUE(view.progressShown);

  // What the summary and the run set meanwhile waits for the end of the run:
  // Cancel stays usable on a design whose summary disables Run.
  run.SetRunEnabled(false);
  run.SetSizeLimitEnabled(false);
  EXPECT_TRUE(view.IsEnabled(Control::cmdRun));
  EXPECT_FALSE(view.IsEnabled(Control::txbStackedSizeMax));

  run.SetRunning(false);
  for (Control control : kAll) {
    const bool atRest = control != Control::cmdRun && control != Control::txbStackedSizeMax;
    EXPECT_EQ(view.IsEnabled(control), atRest) << static_cast<int>(control);
  }
  EXPECT_EQ(view.buttonCaptions[Control::cmdRun], "Run");
  EXPECT_FALSE(view.waitCursor);
  EXPECT_FALSE(view.progressShown);

  run.SetSizeLimitEnabled(true);  // outside a run, straight to the box
  EXPECT_TRUE(view.IsEnabled(Control::txbStackedSizeMax));
}

TEST_F(WindowRunTest, PollsHandTheEventsOverAtMostEveryIntervalAndCancelStops) {
  EXPECT_FALSE(run.StopRequested());  // no run, no events
  EXPECT_EQ(view.eventRounds, 0);

  run.SetRunning(true);
  EXPECT_FALSE(run.StopRequested());  // the first poll of a run hands over at once
  EXPECT_EQ(view.eventRounds, 1);
  time += WindowRun::kEventInterval - 1ms;
  EXPECT_FALSE(run.StopRequested());
  EXPECT_EQ(view.eventRounds, 1);
  time += 1ms;
  view.onEvents = [this] { run.RequestStop(); };  // Cancel pressed meanwhile
  EXPECT_TRUE(run.StopRequested());
  EXPECT_EQ(view.eventRounds, 2);
  EXPECT_TRUE(run.StopRequested());  // stays asked for until the run ends
  run.SetRunning(false);

  // A Cancel left over from an earlier run does not stop the next one.
  view.onEvents = nullptr;
  run.RequestStop();
  run.SetRunning(true);
  EXPECT_FALSE(run.StopRequested());
}

}  // namespace
}  // namespace quorvane::mainwindow
