// quorvane-cli as a child process against layout-sim that is busy for a
// while, as an editor with a dialog open in it is: at the start-up the run
// waits and says why on its error stream, once; a stop signal during the
// wait ends the run at once, and the helper the run hands over to puts the
// editor back once it answers again.

#include <csignal>

#include "host/busy_wait.h"
#include "tests/e2e/cli_run_fixture.h"

namespace {

using namespace quorvane::clitest;
using Clock = std::chrono::steady_clock;

TEST_F(CliRunSafetyTest, BusyAtTheStartUpIsWaitedForAndSaidOnce) {
  StartSim(GeneratedBoard(300));
  TempFolder quiet;
  ASSERT_EQ(Cli({"drill", "--folder", QString::fromStdString(quiet.path() + "/")}).exitCode, 0);
  control->ResetCallCounts();

  control->SetBusy(2600, "retrylater");
  const Finished f = Cli(Folder());

  EXPECT_EQ(f.exitCode, 0) << f.err;
  EXPECT_EQ(f.err, std::string(quorvane::host::kBusyNoticeText) +
                       "\nCompleted. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(quorvane::testsupport::DrillFiles(out.path()),
            quorvane::testsupport::DrillFiles(quiet.path()));
  EXPECT_EQ(Calls("Via.PositionX"), 300);
  EXPECT_EQ(Calls("Via.Name"), 300);
  EXPECT_GT(control->RefusedCount(), 0);
  ExpectEditorPutBack();
}

TEST_F(CliRunSafetyTest, AStopSignalDuringABusyWaitEndsTheRunAtOnce) {
  StartSim(GeneratedBoard(3000));
  PlantOldFile();
  auto cli = Start(Folder());
  ASSERT_TRUE(WaitFor([&] { return Calls("Via.StartLayer") >= 100; }));
  control->SetBusy(6000, "rejected");
  QThread::msleep(1000);
  const auto signalled = Clock::now();
  ::kill(static_cast<pid_t>(cli->processId()), SIGINT);
  const Finished f = Finish(*cli, 10000);

  EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(1));
  EXPECT_EQ(f.exitCode, 128 + SIGINT) << f.err;
  ExpectOnlyTheOldFile();
  // Busy, the editor took nothing back yet; the helper waits for it.
  EXPECT_EQ(control->LockDepth(), 1);
  control->SetBusy(0, "rejected");
  EXPECT_TRUE(WaitFor([&] { return control->LockDepth() == 0; }, 15000));
  EXPECT_TRUE(WaitFor([&] { return JournalRecords().empty(); }, 5000));
  ExpectEditorPutBack();
}

}  // namespace
