// The run against layout-sim on the test's own bus: the same code the window
// and the command line run, through the real bus client.

#include <gtest/gtest.h>

#include <filesystem>

#include "export/run.h"
#include "platform/dbus/editor.h"
#include "tests/export/run_test_support.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

using testsupport::SimProcess;

class BusRunTest : public testsupport::RunFixture {
 protected:
  BusRunTest() {
    board = testsupport::WriteSmallBoard(boards);
    sim.Start({.board = board});
    host.attach = [] { return platform::AttachDbusEditor(); };
  }

  std::string board;
  SimProcess sim;
};

TEST_F(BusRunTest, WritesTheExpectedFilesAndLeavesTheEditorAsItWas) {
  testsupport::ControlClient control;
  const std::int16_t unit = control.CurrentUnit();
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
  EXPECT_EQ(control.LockDepth(), 0);
  EXPECT_EQ(control.CurrentUnit(), unit);
  EXPECT_TRUE(std::filesystem::exists(scratch.path() + "/$$$tmpvias.asc"));
}

TEST_F(BusRunTest, ARestartedEditorIsFoundByTheNextRun) {
  ASSERT_EQ(Run(), RunOutcome::kCompleted);
  sim.Kill();
  fakes.messages.shown.clear();
  EXPECT_EQ(Run(), RunOutcome::kEnded);
  EXPECT_EQ(
      fakes.messages.shown,
      std::vector<std::string>{"No Layout session detected. Please check and click 'Refresh'."});

  sim.Start({.board = board});
  fakes.messages.shown.clear();
  std::filesystem::remove_all(out.path());
  std::filesystem::create_directory(out.path());
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
}

class BusRunFaultTest : public BusRunTest,
                        public ::testing::WithParamInterface<testsupport::FaultCase> {};

TEST_P(BusRunFaultTest, IsReportedAndNeverLeavesTheEditorLockedOrAFileHalfWritten) {
  const testsupport::FaultCase& c = GetParam();
  testsupport::ControlClient control;
  const std::int16_t unit = control.CurrentUnit();
  host.LayoutSession = platform::AttachDbusEditor();
  if (c.emptyFolder) inputs.exportFolder.clear();
  control.InjectFault(testsupport::FaultRuleOf(c));

  Run();

  testsupport::ExpectFaultReported(c, fakes.messages.shown, out.path(), boards.path());
  testsupport::ExpectEditorLeftAsTheCaseSays(c, control, unit);
}

INSTANTIATE_TEST_SUITE_P(Operations, BusRunFaultTest,
                         ::testing::ValuesIn(testsupport::RunFaultCases()),
                         testsupport::FaultCaseName);

}  // namespace
}  // namespace quorvane::exporting
