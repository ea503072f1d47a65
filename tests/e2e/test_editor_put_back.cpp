// The editor left as it was found whatever happens to the program that ran
// the export: killed outright mid-run, ended while the editor is frozen, a
// second run from a session with another environment, the unit switched
// back under the reading, a stop while a call waits on a frozen editor, a
// stop signal while the window's start-up box is open, a pipe planted in
// the journal.

#include <QStringList>
#include <chrono>
#include <csignal>

#include <sys/stat.h>

#include "platform/dbus/editor.h"
#include "tests/e2e/cli_run_fixture.h"

namespace {

using namespace quorvane::clitest;

constexpr const char* kPutBackText =
    "The editor was left locked in millimetres by a run that ended abruptly; Quorvane has put it "
    "back in mils and unlocked it.\n";
constexpr const char* kCompleted =
    "Completed. See the *.drl files in the design file's location.\n";

class PutBackTest : public CliRunSafetyTest {
 protected:
  // A run killed with SIGKILL once it has locked the editor and switched it
  // to millimetres: what it changed stays changed, with its record.
  void KillARunMidReading() {
    StartSim(quorvane::testsupport::WriteSmallBoard(boards));
    control->DelayOperation("Via.PositionX", 300);
    // One call at a time, so that the test's own questions come between the
    // run's reads rather than behind all of them.
    extraEnv = {{"QUORVANE_READS_IN_FLIGHT", "1"}};
    auto killed = Start(Folder());
    ASSERT_TRUE(WaitFor([&] { return Calls("Via.PositionX") >= 1; }));
    killed->kill();
    killed->waitForFinished(10000);
    control->DelayOperation("Via.PositionX", 0);
    ASSERT_EQ(control->LockDepth(), 1);
    ASSERT_EQ(control->CurrentUnit(), quorvane::host::units::kMillimetres);
    ASSERT_EQ(JournalRecords().size(), 1u);
    killedHandles = control->HandleCount();
  }

  // What a killed run held is lost with it; nothing beyond that may stay.
  void ExpectPutBackAfterTheKill() const {
    EXPECT_EQ(control->LockDepth(), 0);
    EXPECT_EQ(control->CurrentUnit(), kMils);
    EXPECT_EQ(control->HandleCount(), killedHandles);
  }

  std::uint64_t killedHandles = 0;
};

// The next run puts the editor back first, says so once, and reads the
// design in its own unit: its files are exact.
TEST_F(PutBackTest, TheNextRunPutsBackAKilledRunsChangesAndWritesExactFiles) {
  KillARunMidReading();
  const std::int64_t unlocks = Calls("Application.unlockserver");

  const Finished f = Cli(Folder());

  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, std::string(kPutBackText) + kCompleted);
  EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
            quorvane::testsupport::SmallBoardDrillFiles());
  // Its own unlock and the one of the put back, no more.
  EXPECT_EQ(Calls("Application.unlockserver"), unlocks + 2);
  ExpectPutBackAfterTheKill();
  EXPECT_TRUE(JournalRecords().empty());
}

// The window finds the record at start-up and puts the editor back before
// it shows anything; a stop signal then ends it, its message box open.
TEST_F(PutBackTest, TheWindowPutsBackAtStartUpAndEndsOnSigtermWithItsBoxOpen) {
  KillARunMidReading();
  extraEnv = {{"QT_QPA_PLATFORM", "offscreen"}};
  auto window = Start({}, {}, QStringLiteral(QUORVANE_WINDOW_PATH));
  ASSERT_TRUE(WaitFor([&] { return control->LockDepth() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return JournalRecords().empty(); }));
  EXPECT_EQ(control->CurrentUnit(), kMils);
  QThread::msleep(300);
  ::kill(static_cast<pid_t>(window->processId()), SIGTERM);
  const Finished f = Finish(*window, 10000);
  EXPECT_EQ(f.exitCode, 143) << f.err;
  ExpectPutBackAfterTheKill();
}

// A record is put back only on the editor it names: a record of an editor
// that has ended since is never put back on the one running now (no
// message, its own unlock only), and since nothing can ever act on it, the
// next run clears it instead of leaving it for good.
TEST_F(PutBackTest, ARecordOfAnEndedEditorIsClearedNotPutBack) {
  KillARunMidReading();
  ASSERT_EQ(JournalRecords().size(), 1u);
  sim.Kill();
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  const Finished f = Cli(Folder());
  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, kCompleted);
  EXPECT_EQ(Calls("Application.unlockserver"), 1);
  EXPECT_EQ(JournalRecords().size(), 0u);
}

// A command line from cron or ssh has no XDG_RUNTIME_DIR; beside a desktop
// run it must still be refused, before it touches the editor.
TEST_F(PutBackTest, ARunFromASessionWithAnotherEnvironmentIsRefused) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Via.PositionX", 300);
  TempFolder runtime;
  const QString homeFolder = QString::fromStdString(home.path());
  // The place every session of the user finds, whatever its environment.
  removedEnv = {"QUORVANE_RUN_LOCK"};
  extraEnv = {{"HOME", homeFolder},
              {"XDG_RUNTIME_DIR", QString::fromStdString(runtime.path())},
              {"QUORVANE_READS_IN_FLIGHT", "1"}};
  auto desktop = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return control->LockDepth() == 1; }));
  const std::int64_t locks = Calls("Application.lockserver");

  removedEnv.push_back("XDG_RUNTIME_DIR");
  const Finished second = Cli(Folder());
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, "Another drill export is running.\n");
  EXPECT_EQ(Calls("Application.lockserver"), locks);

  control->DelayOperation("Via.PositionX", 0);
  const Finished first = Finish(*desktop);
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
            quorvane::testsupport::SmallBoardDrillFiles());
  ExpectEditorPutBack();
}

// Where the run locks do not meet at all (two lock files), the editor's
// record still keeps the second run off an editor the first one holds.
TEST_F(PutBackTest, TheJournalRefusesASecondRunOnTheSameEditor) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Via.PositionX", 300);
  extraEnv = {{"QUORVANE_READS_IN_FLIGHT", "1"}};
  auto first = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return control->LockDepth() == 1; }));

  // Another lock file in the same folder: the same journal beside it.
  extraEnv = {{"QUORVANE_RUN_LOCK", QString::fromStdString(home.File("other.lock"))}};
  const Finished second = Cli(Folder());
  EXPECT_EQ(second.exitCode, 1);
  EXPECT_EQ(second.err, "Another drill export is running.\n");
  EXPECT_EQ(control->LockDepth(), 1);

  control->DelayOperation("Via.PositionX", 0);
  EXPECT_EQ(Finish(*first).exitCode, 0);
  ExpectEditorPutBack();
}

// Another program switching the design's unit under the reading gives
// positions in that unit, even when it switches back half a second later:
// the reading is thrown away, nothing is written.
struct UnitSwitch {
  const char* name;
  const char* readsInFlight;
  std::int16_t to;
  int backAfterMs;  // 0: stays switched
};

void PrintTo(const UnitSwitch& c, std::ostream* os) { *os << c.name; }

class UnitChangedDuringTheReading : public PutBackTest,
                                    public ::testing::WithParamInterface<UnitSwitch> {};

TEST_P(UnitChangedDuringTheReading, WritesNothing) {
  const UnitSwitch& c = GetParam();
  StartSim(GeneratedBoard(300));
  PlantOldFile();
  control->DelayOperation("Via.PositionX", 5);
  extraEnv = {{"QUORVANE_READS_IN_FLIGHT", c.readsInFlight}};
  auto run = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.PositionX") >= 20; }));
  {
    const auto other = quorvane::platform::AttachDbusEditor();
    other->ActiveDocument()->setUnit(c.to);
    // Back, unless the run has put its own unit back meanwhile.
    if (c.backAfterMs > 0 && !run->waitForFinished(c.backAfterMs) &&
        other->ActiveDocument()->unit() == c.to) {
      other->ActiveDocument()->setUnit(quorvane::host::units::kMillimetres);
    }
  }
  const Finished f = Finish(*run);
  control->DelayOperation("Via.PositionX", 0);
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_TRUE(
      f.err.ends_with("The editor's unit changed during the reading; the vias read are "
                      "not used and no drill files were written.\n"))
      << f.err;
  ExpectOnlyTheOldFile();
  ExpectEditorPutBack();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Switches, UnitChangedDuringTheReading, ::testing::Values(
    UnitSwitch{"ToMilsOneAtATime", "1", kMils, 0},
    UnitSwitch{"ToInchesAndBackInFlight", "64", quorvane::host::units::kInches, 500},
    UnitSwitch{"ToInchesAndBackOneAtATime", "1", quorvane::host::units::kInches, 500}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Frozen past the timeout: the command line reports the timeout and ends;
// its unlock and unit restore wait in the editor's queue, and the helper it
// handed over to clears the record once the editor, thawed, has answered,
// then ends too.
TEST_F(PutBackTest, AFrozenEditorIsPutBackAfterTheProgramHasEnded) {
  StartSim(GeneratedBoard(2000));
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=1500,liveness=1500"}};
  auto run = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 50; }));
  sim.Freeze();
  const Finished f = Finish(*run, 30000);
  EXPECT_EQ(f.exitCode, 1);
  ASSERT_EQ(JournalRecords().size(), 1u);
  EXPECT_EQ(HelpersRunning(), 1);
  QThread::msleep(1000);
  sim.Thaw();

  EXPECT_TRUE(WaitFor([&] { return JournalRecords().empty(); }));
  EXPECT_TRUE(WaitFor([&] { return HelpersRunning() == 0; }));
  ExpectEditorPutBack();
}

// The helper waits no longer than the editor lives.
TEST_F(PutBackTest, TheHelperEndsWhenTheFrozenEditorEnds) {
  StartSim(GeneratedBoard(2000));
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=1500,liveness=1500"}};
  auto run = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 50; }));
  sim.Freeze();
  EXPECT_EQ(Finish(*run, 30000).exitCode, 1);
  ASSERT_EQ(HelpersRunning(), 1);
  sim.Kill();
  EXPECT_TRUE(WaitFor([&] { return HelpersRunning() == 0; }));
  EXPECT_TRUE(JournalRecords().empty());
}

// A stop signal while a call waits on a frozen editor ends the run long
// before the call's timeout, through the guards: once the editor wakes it
// finds itself unlocked and in its own unit.
struct FrozenStop {
  const char* name;
  int signal;
};

class StopOnAFrozenCall : public PutBackTest, public ::testing::WithParamInterface<FrozenStop> {};

TEST_P(StopOnAFrozenCall, EndsTheRunWithoutWaitingOutTheCall) {
  StartSim(GeneratedBoard(2000));
  PlantOldFile();
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=60000,liveness=60000"}};
  auto run = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 50; }));
  sim.Freeze();
  QThread::msleep(1000);
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(static_cast<pid_t>(run->processId()), GetParam().signal);
  const Finished f = Finish(*run, 30000);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - signalled)
                      .count();
  // The call's own timeout is a minute: ending well inside it is the point.
  EXPECT_LT(ms, 10000) << "ended " << ms << " ms after the signal";
  std::cout << "ended " << ms << " ms after the signal\n";
  EXPECT_EQ(f.exitCode, 128 + GetParam().signal) << f.err;
  EXPECT_TRUE(f.out.ends_with("Cancelled.\n")) << f.out;
  EXPECT_EQ(f.err, "");
  sim.Thaw();
  ExpectOnlyTheOldFile();
  EXPECT_TRUE(WaitFor([&] { return JournalRecords().empty() && HelpersRunning() == 0; }));
  ExpectEditorPutBack();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopOnAFrozenCall,
                         ::testing::Values(FrozenStop{"Int", SIGINT}, FrozenStop{"Term", SIGTERM}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pipe in the place of the editor's record, as the editor's journal would
// name it: never opened (it would wait for a writer, holding the run lock,
// deaf to signals), moved aside and named, and the run goes on.
TEST_F(PutBackTest, APipeInTheRecordsPlaceIsMovedAsideAndTheRunGoesOn) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  const std::string identity = quorvane::platform::AttachDbusEditor()->Identity();
  const std::string record = quorvane::exporting::EditorJournal(JournalFolder()).PathOf(identity);
  fs::create_directories(JournalFolder());
  ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0);

  const Finished f = Finish(*Start(Folder()), 20000);

  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, "The editor's journal record '" + record +
                       "' cannot be read (a pipe); Quorvane has moved it to '" + record +
                       ".unreadable' and goes on without it.\n" + kCompleted);
  EXPECT_TRUE(fs::is_fifo(record + ".unreadable"));
  ExpectEditorPutBack();
}

// The start-up box ("No Layout session detected...") is a place the window
// waits too: a stop signal ends the program with it open.
TEST_F(PutBackTest, TheWindowEndsOnSigtermWithTheStartUpBoxOpen) {
  extraEnv = {{"QT_QPA_PLATFORM", "offscreen"}};
  auto window = Start({}, {}, QStringLiteral(QUORVANE_WINDOW_PATH));
  QThread::msleep(1500);
  ::kill(static_cast<pid_t>(window->processId()), SIGTERM);
  const Finished f = Finish(*window, 10000);
  EXPECT_EQ(f.exitCode, 143) << f.err;
}

}  // namespace
