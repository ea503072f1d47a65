// A run against an editor that refuses calls for a while as busy (a dialog
// open in it): layout-sim on the test's own bus made busy at the start, in
// the middle of the reading and during the put back, through the real bus
// client. The run waits, and writes exactly what an undisturbed run writes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "export/editor_state/editor_journal.h"
#include "export/run.h"
#include "platform/dbus/editor.h"
#include "tests/export/busy_run_fixture.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"

namespace quorvane::exporting {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::BusyCase;
using testsupport::BusyView;
using testsupport::ControlClient;
using testsupport::SimProcess;

class RunBusyTest : public testsupport::BusyRunFixture {
 protected:
  RunBusyTest()
      : BusyRunFixture([](const host::CallTimeouts& t) { return platform::AttachDbusEditor(t); }) {
    sim.Start({.board = WriteBusyBoard()});
    control = std::make_unique<ControlClient>();
    unit = control->CurrentUnit();
    AttachWithBusyLimit(10000);
  }

  sim::Control& SimControl() override { return *control; }

  SimProcess sim;
  std::unique_ptr<ControlClient> control;
};

class BusyPeriod : public RunBusyTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyPeriod, IsWaitedForAndTheFilesAreThoseOfAnUndisturbedRun) {
  const std::int64_t refusedBefore = control->RefusedCount();
  ExpectBusyPeriodWaitedFor(GetParam());
  // The editor did turn calls away meanwhile.
  EXPECT_GT(control->RefusedCount(), refusedBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BusyPeriod,
    ::testing::Values(BusyCase{"AtTheStart", 0, 1200, "retrylater", 0},
                      BusyCase{"AfterAThirdOfTheVias", 100, 1200, "rejected", 0},
                      BusyCase{"LongEnoughToTell", 150, 2600, "retrylater", 1}),
    testsupport::BusyCaseName);

TEST_F(RunBusyTest, BusyDuringThePutBackIsWaitedFor) {
  ExpectPutBackWaitedFor(*platform::AttachDbusEditor());
  EXPECT_GT(control->RefusedCount(), 0);
}

TEST_F(RunBusyTest, BusyLongerThanTheLimitEndsTheRunWithNothingWritten) {
  ExpectBusyPastTheLimitEndsTheRun(100);
}

TEST_F(RunBusyTest, ACancelDuringTheWaitEndsItBeforeTheEditorIsFree) {
  const auto started = Clock::now();
  BusyView busy = BusyAfter(100, 8000);
  busy.stopAt = started + std::chrono::milliseconds(1500);

  testsupport::TempFolder records;
  EditorJournal journal(records.path());

  EXPECT_EQ(RunWith(busy, &journal), RunOutcome::kCancelled);

  // Ended by the Cancel, the put back's refused calls included, while the
  // editor is busy still.
  ASSERT_TRUE(busy.busyUntil);
  EXPECT_LT(Clock::now(), *busy.busyUntil);
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  EXPECT_EQ(busy.Captions().back(), "Cancelled.");
  // A busy editor cannot take the put back; its record keeps it for the
  // next attach, which puts the editor back once it answers.
  EXPECT_EQ(control->LockDepth(), 1);
  control->SetBusy(0, "retrylater");
  fakes.messages.shown.clear();
  BusyView next;
  EXPECT_EQ(RunWith(next, &journal), RunOutcome::kCompleted);
  ExpectEditorPutBack();
}

}  // namespace
}  // namespace quorvane::exporting
