// A run against an editor that refuses calls for a while as busy (a dialog
// open in it): layout-sim on the test's own bus made busy at the start, in
// the middle of the reading and during the put back, through the real bus
// client. The run waits, and writes exactly what an undisturbed run writes.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "export/editor_state/editor_changes.h"
#include "export/editor_state/editor_journal.h"
#include "export/run.h"
#include "host/call_wait.h"
#include "platform/dbus/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/export/busy_view.h"
#include "tests/export/run_test_support.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"

namespace quorvane::exporting {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::ControlClient;
using testsupport::SimProcess;

using testsupport::BusyView;
using testsupport::kViaReads;

constexpr std::int32_t kVias = 300;

class RunBusyTest : public testsupport::RunFixture {
 protected:
  RunBusyTest() {
    sim::GeneratorOptions options;
    options.vias = kVias;
    options.seed = 26;
    board = boards.File("busy.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    sim.Start({.board = board});
    control = std::make_unique<ControlClient>();
    unit = control->CurrentUnit();
    AttachWithBusyLimit(10000);
  }

  void AttachWithBusyLimit(int ms) {
    host.LayoutSession.reset();
    host.attach = [ms] {
      host::CallTimeouts timeouts;
      timeouts.busyMs = ms;
      return platform::AttachDbusEditor(timeouts);
    };
  }

  RunOutcome RunWith(BusyView& busyView, EditorJournal* journal = nullptr) {
    RunContext context{host, fakes.services, scratch.path() + "/", exportFolder, viaCount};
    context.journal = journal;
    return cmdRun(context, inputs, busyView);
  }

  // The files of an undisturbed run, into a folder of their own; every test
  // has the same board, so it is made once.
  std::map<std::string, std::string> UndisturbedFiles() {
    static std::map<std::string, std::string> files;
    if (!files.empty()) return files;
    testsupport::TempFolder elsewhere;
    const std::string folder = inputs.exportFolder;
    inputs.exportFolder = elsewhere.path() + "/";
    BusyView quiet;
    EXPECT_EQ(RunWith(quiet), RunOutcome::kCompleted);
    inputs.exportFolder = folder;
    fakes.messages.shown.clear();
    files = testsupport::DrillFiles(elsewhere.path());
    return files;
  }

  void ExpectEditorPutBack() {
    EXPECT_EQ(control->LockDepth(), 0);
    EXPECT_EQ(control->CurrentUnit(), unit);
  }

  std::string board;
  SimProcess sim;
  std::unique_ptr<ControlClient> control;
  std::int16_t unit = 0;
};

struct BusyCase {
  const char* name;
  std::int32_t afterVias;  // 0: busy before the run starts
  std::int32_t busyMs;
  const char* kind;
  std::size_t notices;  // two seconds of refusals tell the user once
};

class BusyPeriod : public RunBusyTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(BusyPeriod, IsWaitedForAndTheFilesAreThoseOfAnUndisturbedRun) {
  const BusyCase& c = GetParam();
  const std::map<std::string, std::string> expected = UndisturbedFiles();
  ASSERT_FALSE(expected.empty());
  control->ResetCallCounts();
  const std::int64_t refusedBefore = control->RefusedCount();
  BusyView busy;
  busy.control = control.get();
  busy.kind = c.kind;
  busy.busyAfterVias = c.afterVias;
  busy.busyMs = c.busyMs;
  if (c.afterVias == 0) control->SetBusy(c.busyMs, c.kind);

  EXPECT_EQ(RunWith(busy), RunOutcome::kCompleted);

  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
  EXPECT_EQ(testsupport::DrillFiles(out.path()), expected);
  EXPECT_EQ(busy.Notices().size(), c.notices);
  // Refused reads were made again; none was made twice once taken.
  for (const char* read : kViaReads) EXPECT_EQ(control->CallCount(read), kVias) << read;
  EXPECT_GT(control->RefusedCount(), refusedBefore);
  ExpectEditorPutBack();
}

INSTANTIATE_TEST_SUITE_P(
    Table, BusyPeriod,
    ::testing::Values(BusyCase{"AtTheStart", 0, 1200, "retrylater", 0},
                      BusyCase{"AfterAThirdOfTheVias", 100, 1200, "rejected", 0},
                      BusyCase{"LongEnoughToTell", 150, 2600, "retrylater", 1}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(RunBusyTest, BusyDuringThePutBackIsWaitedFor) {
  std::shared_ptr<host::Application> app = platform::AttachDbusEditor();
  std::vector<std::string> problems;
  {
    EditorChanges changes(*app, nullptr, problems);
    ASSERT_TRUE(changes.Lock());
    std::shared_ptr<host::Design> design = app->ActiveDocument();
    changes.SwitchUnit(design, design->unit(), host::units::kMillimetres);
    control->SetBusy(1200, "rejected");
    changes.PutBack();
  }
  EXPECT_TRUE(problems.empty());
  ExpectEditorPutBack();
  EXPECT_GT(control->RefusedCount(), 0);
}

TEST_F(RunBusyTest, BusyLongerThanTheLimitEndsTheRunWithNothingWritten) {
  AttachWithBusyLimit(2000);
  // Busy with the editor locked and in millimetres, a little longer than
  // the run waits: the put back has a wait of its own, with a pause of a
  // second at most between its tries.
  BusyView busy;
  busy.control = control.get();
  busy.busyAfterVias = 100;
  busy.busyMs = 2600;

  EXPECT_EQ(RunWith(busy), RunOutcome::kEnded);

  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{
                "The editor stayed busy for 2 s. Close any dialog open in it and run again."});
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  // The put back waits for the editor in turn, and finds it free by then.
  ExpectEditorPutBack();
}

TEST_F(RunBusyTest, ACancelDuringTheWaitEndsItBeforeTheEditorIsFree) {
  const auto started = Clock::now();
  BusyView busy;
  busy.control = control.get();
  busy.busyAfterVias = 100;
  busy.busyMs = 8000;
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
