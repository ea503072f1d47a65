// Stops that used to miss the guards: a reader of standard output that went
// away, stop signals while the start-up, the export check or the via import
// waits on the editor, and a frozen editor under the via import. Whatever the command is
// waiting for when it is stopped, it ends by 128 + the signal long before
// that call's own limit, and the editor is left as it was.

#include <QStringList>
#include <chrono>
#include <csignal>

#include "tests/e2e/cli_run_fixture.h"

namespace {

using namespace quorvane::clitest;

std::int64_t MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// quorvane-cli drill ... | head -1: the pipe breaks mid-run. The program is
// not killed by it: it goes out through the guards and ends by itself.
TEST_F(CliRunSafetyTest, ABrokenStandardOutputLeavesTheEditorPutBack) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  PlantOldFile();
  control->DelayOperation("Via.PositionX", 300);
  auto cli = Start(Folder() + QStringList{"--yes"});
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 1; }));
  cli->closeReadChannel(QProcess::StandardOutput);
  control->DelayOperation("Via.PositionX", 0);
  const Finished f = Finish(*cli);

  EXPECT_NE(f.exitCode, -1) << "ended by a signal";
  EXPECT_NE(f.exitCode, 128 + SIGPIPE);
  ExpectEditorPutBack();
  EXPECT_TRUE(JournalRecords().empty());
}

struct FrozenStartCase {
  const char* name;
  QStringList args;
  int signal;
  bool window = false;
};

void PrintTo(const FrozenStartCase& c, std::ostream* os) { *os << c.name; }

class StopWhileTheStartUpWaits : public CliRunSafetyTest,
                                 public ::testing::WithParamInterface<FrozenStartCase> {};

// The editor frozen before the program starts: its first calls wait on it.
// Every call's own limit is a minute; the stop gives it up at its next poll.
TEST_P(StopWhileTheStartUpWaits, EndsBeforeTheCallsLimitBy128PlusTheSignal) {
  const FrozenStartCase& c = GetParam();
  constexpr int kCallLimitMs = 60000;
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  PlantOldFile();
  sim.Freeze();
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=60000,liveness=60000"}};
  if (c.window) extraEnv.emplace_back("QT_QPA_PLATFORM", "offscreen");
  QStringList args = c.args;
  if (!c.window && args.front() == "drill") args = Folder() + QStringList{"--yes"};
  auto program = c.window ? Start({}, {}, QStringLiteral(QUORVANE_WINDOW_PATH)) : Start(args);
  QThread::msleep(1000);
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(static_cast<pid_t>(program->processId()), c.signal);
  const Finished f = Finish(*program, 2 * kCallLimitMs);
  const std::int64_t ms = MsSince(signalled);
  sim.Thaw();

  // One that waited for the call's limit would end a minute after its
  // start; half of it tells the two apart on a machine however loaded.
  EXPECT_LT(ms, kCallLimitMs / 2) << "ended " << ms << " ms after the signal";
  std::cout << "ended " << ms << " ms after the signal\n";
  EXPECT_EQ(f.exitCode, 128 + c.signal) << f.err;
  if (!c.window) {
    EXPECT_EQ(f.err, "");
  }
  if (!c.window && c.args.front() == "drill") {
    EXPECT_EQ(f.out, "Cancelled.\n");
  }
  ExpectOnlyTheOldFile();
  // Nothing was changed: the stop came before any lock. (The design the
  // thawed editor hands out for the given-up call goes to a program that
  // has left the bus, so the handle count is no measure here.)
  EXPECT_EQ(control->LockDepth(), 0);
  EXPECT_EQ(control->CurrentUnit(), kMils);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Programs, StopWhileTheStartUpWaits, ::testing::Values(
    FrozenStartCase{"DrillOnSigint", {"drill"}, SIGINT},
    FrozenStartCase{"ViadefsOnSigterm", {"viadefs", "--prefix", "VP"}, SIGTERM},
    FrozenStartCase{"WindowOnSigterm", {}, SIGTERM, true}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// A stop while the editor writes the export check: the run is cancelled,
// not failed with the given-up call and "Failed to recognize through vias
// from Layout.".
TEST_F(CliRunSafetyTest, AStopDuringTheExportCheckIsCancelled) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  PlantOldFile();
  control->DelayOperation("Document.ExportASCII", 4000);
  auto cli = Start(Folder());
  // Locked, then the export asked for: the editor is busy with it.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(home.File("editor-journal")); }));
  QThread::msleep(1000);
  ::kill(static_cast<pid_t>(cli->processId()), SIGINT);
  const Finished f = Finish(*cli, 20000);

  EXPECT_EQ(f.exitCode, 128 + SIGINT) << f.err;
  EXPECT_TRUE(f.out.ends_with("Cancelled.\n")) << f.out;
  EXPECT_EQ(f.err, "");
  ExpectOnlyTheOldFile();
  // The unlock waits in the editor's queue behind the export.
  EXPECT_TRUE(WaitFor([&] { return control->LockDepth() == 0; }));
  control->DelayOperation("Document.ExportASCII", 0);
  EXPECT_EQ(control->CurrentUnit(), kMils);
}

// A slow import (20 s) is not waited out once a stop signal came: the
// command ends by the signal and says nothing about the call it gave up.
class StopDuringTheImport : public CliRunSafetyTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopDuringTheImport, EndsBy128PlusTheSignalWithoutWaitingItOut) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  control->DelayOperation("Document.ImportNetList", 20000);
  auto cli = Start({"viadefs", "--prefix", "SLOW"});
  // The definitions file is written just before the import is asked for.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(bin.File("$$$viadef.asc")); }));
  QThread::msleep(500);
  const auto signalled = std::chrono::steady_clock::now();
  ::kill(static_cast<pid_t>(cli->processId()), GetParam());
  const Finished f = Finish(*cli, 30000);
  const std::int64_t ms = MsSince(signalled);

  EXPECT_LT(ms, 5000) << "ended " << ms << " ms after the signal";
  EXPECT_EQ(f.exitCode, 128 + GetParam()) << f.err;
  EXPECT_EQ(f.err, "");
  EXPECT_EQ(f.out, "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringTheImport, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "Int" : "Term"; });

// A frozen editor costs the via import one timeout, not one per question.
TEST_F(CliRunSafetyTest, AFrozenEditorCostsTheViaImportOneTimeout) {
  StartSim(quorvane::testsupport::WriteSmallBoard(boards));
  sim.Freeze();
  extraEnv = {{"QUORVANE_CALL_TIMEOUTS", "normal=1500,liveness=1500"}};
  const Finished f = Cli({"viadefs", "--prefix", "VP"});
  sim.Thaw();

  EXPECT_EQ(f.exitCode, 1);
  std::size_t timeouts = 0;
  for (std::size_t at = f.err.find("Error 462"); at != std::string::npos;
       at = f.err.find("Error 462", at + 1)) {
    ++timeouts;
  }
  EXPECT_EQ(timeouts, 1u) << f.err;
  EXPECT_EQ(Calls("Document.ImportNetList"), 0);
}

}  // namespace
