// How a run ends when it is asked to stop, when another run holds the lock,
// and what it leaves behind on every path: against layout-sim on the test's
// own bus, through the real bus client.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <QThread>
#include <chrono>
#include <filesystem>

#include "export/editor_state/editor_journal.h"
#include "export/run.h"
#include "platform/dbus/editor.h"
#include "platform/qt/run_lock.h"
#include "settings/keys.h"
#include "tests/export/run_test_support.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using testsupport::ControlClient;
using testsupport::SimProcess;

// Records running state, progress and the stop polls apart from the events
// of the recording view, and answers "stop" from poll number stopAtPoll on.
class StoppingView : public testsupport::RecordingView {
 public:
  void SetRunning(bool running) override { runningStates.push_back(running); }
  void SetProgress(std::int32_t done, std::int32_t total) override {
    progress.emplace_back(done, total);
  }
  bool StopRequested() override { return ++polls >= stopAtPoll; }

  int stopAtPoll = 1 << 30;
  int polls = 0;
  std::vector<bool> runningStates;
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
};

class RunSafetyTest : public testsupport::RunFixture {
 protected:
  RunSafetyTest() {
    board = testsupport::WriteSmallBoard(boards);
    sim.Start({.board = board});
    host.attach = [] { return platform::AttachDbusEditor(); };
    control = std::make_unique<ControlClient>();
    unit = control->CurrentUnit();
  }

  RunOutcome RunWith(StoppingView& stoppingView, RunLock* lock = nullptr) {
    RunContext context{host, fakes.services, scratch.path() + "/", exportFolder, viaCount, lock};
    return cmdRun(context, inputs, stoppingView);
  }

  // The editor as the run found it, every handle given back.
  void ExpectEditorPutBack() {
    EXPECT_EQ(control->LockDepth(), 0);
    EXPECT_EQ(control->CurrentUnit(), unit);
    EXPECT_EQ(control->HandleCount(), 0u);
  }

  std::string board;
  SimProcess sim;
  std::unique_ptr<ControlClient> control;
  std::int16_t unit = 0;
};

// The small board has four vias. Polls: 1 before connecting, 2 before the
// lock, 3 before the unit switch, 4-7 one per via, 8 before the writing.
class StopAtPoll : public RunSafetyTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopAtPoll, EndsCancelledWithTheEditorPutBackAndNothingWritten) {
  const std::string old = testsupport::CrLf({"M48", "old", "M30"});
  testsupport::WriteFile(out.File("PVias1-2.drl"), old);
  StoppingView stopping;
  stopping.stopAtPoll = GetParam();

  EXPECT_EQ(RunWith(stopping), RunOutcome::kCancelled);

  EXPECT_EQ(stopping.polls, GetParam()) << "the run stops at the poll that asked";
  EXPECT_EQ(stopping.Captions().back(), "Cancelled.");
  EXPECT_TRUE(fakes.messages.shown.empty());
  EXPECT_EQ(testsupport::DrillFiles(out.path()),
            (std::map<std::string, std::string>{{"PVias1-2.drl", old}}));
  EXPECT_EQ(stopping.runningStates, (std::vector<bool>{true, false}));
  ExpectEditorPutBack();
}

INSTANTIATE_TEST_SUITE_P(Polls, StopAtPoll, ::testing::Values(1, 2, 3, 5, 8));

TEST_F(RunSafetyTest, ARunNobodyStopsPollsPerViaAndReportsProgress) {
  StoppingView stopping;
  EXPECT_EQ(RunWith(stopping), RunOutcome::kCompleted);
  EXPECT_EQ(stopping.polls, 8);
  // Vias read of the four, then drill files written of the three.
  EXPECT_EQ(stopping.progress, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                   {1, 4}, {2, 4}, {3, 4}, {4, 4}, {1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(stopping.runningStates, (std::vector<bool>{true, false}));
  ExpectEditorPutBack();
}

TEST_F(RunSafetyTest, ASecondRunIsRefusedBeforeItTouchesAnything) {
  const QString path = QString::fromStdString(scratch.File("run.lock"));
  platform::UserRunLock first(path);
  ASSERT_TRUE(first.TryLock());
  platform::UserRunLock second(path);
  control->ResetCallCounts();
  StoppingView stopping;

  EXPECT_EQ(RunWith(stopping, &second), RunOutcome::kRefused);

  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{"Another drill export is running."});
  for (const auto& [op, calls] : control->CallCounts()) EXPECT_EQ(calls, 0) << op;
  EXPECT_TRUE(stopping.runningStates.empty());
  EXPECT_EQ(stopping.polls, 0);
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());

  // Once the first run has let go, the lock is the next run's.
  first.Unlock();
  fakes.messages.shown.clear();
  EXPECT_EQ(RunWith(stopping, &second), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  // And the run gave it back: a third lock can have it.
  platform::UserRunLock third(path);
  EXPECT_TRUE(third.TryLock());
}

// The files are named from the run's own prefix: a prefix stored by another
// run meanwhile, or a store that cannot be read, changes nothing.
TEST_F(RunSafetyTest, NamesTheFilesFromItsOwnPrefix) {
  fakes.store.values[settings::keys::kFNprefix] = "FROMCLI";
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());

  fs::remove_all(out.path());
  fs::create_directory(out.path());
  fakes.store.readFailure = Failure(err::kPermissionDenied, "Permission denied");
  fakes.messages.shown.clear();
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
}

TEST_F(RunSafetyTest, NamesOlderDrillFilesItDidNotWriteAndKeepsThem) {
  for (const char* name : {"PVias11-12.drl", "PVias4-5.drl", "Other1-2.drl", "PViasnotes.drl"}) {
    testsupport::WriteFile(out.File(name), "older");
  }
  fs::create_directory(out.File("PVias5-6.drl"));  // not a file

  EXPECT_EQ(Run(), RunOutcome::kCompleted);

  EXPECT_EQ(fakes.messages.shown,
            (std::vector<std::string>{
                "Older drill files not written by this run: PVias11-12.drl, PVias4-5.drl",
                testsupport::kCompletedMessage}));
  EXPECT_EQ(testsupport::DrillFiles(out.path()).at("PVias4-5.drl"), "older");
  EXPECT_EQ(testsupport::DrillFiles(out.path()).at("PVias11-12.drl"), "older");
}

// A link planted where the design export goes: the link is removed, the file
// it pointed at keeps its bytes, and the export lands in a file of its own.
TEST_F(RunSafetyTest, RemovesALinkPlantedAsTheDesignExport) {
  const std::string precious = testsupport::WriteFile(boards.File("precious.txt"), "keep");
  const std::string planted = scratch.File("$$$tmpvias.asc");
  fs::create_symlink(precious, planted);

  EXPECT_EQ(Run(), RunOutcome::kCompleted);

  EXPECT_EQ(testsupport::ReadAll(precious), "keep");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(planted)));
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
}

// Cancel while the editor is frozen: the run ends without waiting, its
// unlock and unit restore wait in the editor's queue, and once the thawed
// editor has answered them the record goes by itself, so that the next run
// (another program's too) is not refused, with no attach in between.
TEST_F(RunSafetyTest, AfterCancelOnAFrozenEditorTheRecordGoesOnceThePutBackIsAnswered) {
  testsupport::TempFolder journalFolder;
  EditorJournal journal(journalFolder.path());
  host.attach = [] { return platform::AttachDbusEditor(host::CallTimeouts::Uniform(30000)); };
  // Frozen at the first via's poll; Cancel pressed from the next poll on.
  class FreezingView : public StoppingView {
   public:
    explicit FreezingView(SimProcess& sim) : sim_(sim) {}
    bool StopRequested() override {
      if (++polls == 4) sim_.Freeze();
      return polls > 4;
    }

   private:
    SimProcess& sim_;
  } freezing(sim);
  RunContext context{host,    fakes.services, scratch.path() + "/", exportFolder, viaCount,
                     nullptr, &journal};

  EXPECT_EQ(cmdRun(context, inputs, freezing), RunOutcome::kCancelled);
  ASSERT_EQ(journal.All().size(), 1u) << "the put back waits in the frozen editor's queue";
  EXPECT_TRUE(journal.All().front().queued);
  QThread::msleep(1500);
  sim.Thaw();

  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!journal.All().empty() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(journal.All().empty()) << "the record outlived the answered put back";
  ExpectEditorPutBack();
  StoppingView again;
  fakes.messages.shown.clear();
  EXPECT_EQ(cmdRun(context, inputs, again), RunOutcome::kCompleted);
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
}

// Every failing operation of the run, as the bus client meets it: the
// handles the run took all go back.
class HandlesAfterAFailure : public RunSafetyTest,
                             public ::testing::WithParamInterface<testsupport::FaultCase> {};

TEST_P(HandlesAfterAFailure, AreAllGivenBack) {
  const testsupport::FaultCase& c = GetParam();
  host.LayoutSession = platform::AttachDbusEditor();
  if (c.emptyFolder) inputs.exportFolder.clear();
  control->InjectFault(testsupport::FaultRuleOf(c));
  Run();
  control->ClearFaults();
  EXPECT_EQ(control->HandleCount(), 0u);
  Run();
  EXPECT_EQ(control->HandleCount(), 0u) << "and again after a second run";
}

INSTANTIATE_TEST_SUITE_P(Operations, HandlesAfterAFailure,
                         ::testing::ValuesIn(testsupport::RunFaultCases()),
                         testsupport::FaultCaseName);

}  // namespace
}  // namespace quorvane::exporting
