// The bus stand-in's control interface through ControlClient: the members it
// shares with the COM stand-in's (one operation's count, its process id,
// another board), delays by operation name, and refusals that leave it
// serving as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "host/automation.h"
#include "host/failure.h"
#include "platform/dbus/editor.h"
#include "tests/support/control_checks.h"
#include "tests/support/control_client.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_board.h"

namespace quorvane {
namespace {

using ::testing::IsEmpty;
using testsupport::ControlClient;

class BusControl : public ::testing::Test {
 protected:
  BusControl() : board(testsupport::WriteSmallBoard(folder)) { sim.Start({.board = board}); }

  testsupport::TempFolder folder;
  std::string board;
  testsupport::SimProcess sim;
};

TEST_F(BusControl, ADelayByOperationNameSlowsThatOperationAndNoOther) {
  ControlClient control;
  auto app = platform::AttachDbusEditor();
  EXPECT_THAT(testsupport::DelayMisses(*app, control, folder.File("export.asc"), 200), IsEmpty());
}

TEST_F(BusControl, BusyRefusesEveryAutomationCallAndNeverTheControl) {
  ControlClient control;
  auto app = platform::AttachDbusEditor();
  EXPECT_THAT(testsupport::BusyMisses(*app, control, 300), IsEmpty());
}

TEST_F(BusControl, CountsOneOperationNamesItsProcessAndOpensAnotherBoard) {
  ControlClient control;
  auto app = platform::AttachDbusEditor();
  auto design = app->ActiveDocument();
  control.ResetCallCounts();
  (void)design->Name();
  (void)design->Name();
  EXPECT_EQ(control.CallCount("Document.Name"), 2);
  EXPECT_EQ(control.CallCount("Via.PositionX"), 0);
  EXPECT_EQ(control.CallCounts().at("Document.Name"), 2);

  EXPECT_EQ(control.ProcessId(), sim.pid());

  control.OpenBoard(testsupport::WriteSmallBoard(folder, "second.asc"));
  EXPECT_EQ(app->ActiveDocument()->Name(), "second.asc");
  EXPECT_EQ(design->Name(), "small.asc") << "a design handed out keeps reading its own board";
  try {
    control.OpenBoard(folder.File("none.asc"));
    ADD_FAILURE() << "a missing board opened";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number(), err::kFileNotFound);
  }
  EXPECT_EQ(app->ActiveDocument()->Name(), "second.asc") << "a failed open keeps the design";
}

// Bus members are no operation names: a delay or a count asked by one is
// refused instead of never firing, and the stand-in serves on.
TEST_F(BusControl, NamesThatAreNoOperationAreRefusedAndChangeNothing) {
  ControlClient control;
  EXPECT_THAT(testsupport::RefusalMisses(control, {"ViaPositionX", "DocumentImportNetList",
                                                   "via.positionx", "COM.Invoke", ""}),
              IsEmpty());
  auto via = platform::AttachDbusEditor()->ActiveDocument()->Vias()->Items().at(0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(via->PositionX()) << "no refused rule in force";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
      << "no refused delay in force";
}

}  // namespace
}  // namespace quorvane
