// The model's control members that both transports serve unchanged: one
// operation's count, delays by operation name, and the names they refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "host/failure.h"
#include "sim/model/sim_application.h"
#include "tests/support/control_checks.h"
#include "tests/support/temp_board.h"

namespace quorvane::sim {
namespace {

using ::testing::IsEmpty;
using Clock = std::chrono::steady_clock;

class SimControlTest : public ::testing::Test {
 protected:
  SimControlTest() { app.OpenBoard(testsupport::WriteSmallBoard(folder)); }

  // How long one call took, and the number of the Failure it ended with (0: none).
  struct Timed {
    double ms = 0;
    std::int32_t failure = 0;
  };
  static Timed Time(const std::function<void()>& call) {
    Timed timed;
    const auto start = Clock::now();
    try {
      call();
    } catch (const Failure& f) {
      timed.failure = f.number();
    }
    timed.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return timed;
  }

  testsupport::TempFolder folder;
  SimApplication app;
};

TEST_F(SimControlTest, ADelaySlowsEveryCallOfItsOperationAndNoOther) {
  EXPECT_THAT(testsupport::DelayMisses(app, app, folder.File("export.asc"), 40), IsEmpty());
}

TEST_F(SimControlTest, ADelayedCallIsStillCountedAndFaultedAndTheDelayOutlivesClearFaults) {
  const auto via = app.ActiveDocument()->Vias()->Items().at(0);
  app.ResetCallCounts();
  app.InjectFault({"Via.PositionX", 0, 70, "Permission denied"});
  app.DelayOperation("Via.PositionX", 60);

  const Timed faulted = Time([&] { via->PositionX(); });
  EXPECT_EQ(faulted.failure, 70);
  EXPECT_GE(faulted.ms, 60);
  EXPECT_EQ(app.CallCount("Via.PositionX"), 1);
  EXPECT_EQ(app.CallCount("Via.PositionX"), app.CallCounts().at("Via.PositionX"));

  app.ClearFaults();
  app.ResetCallCounts();
  const Timed cleared = Time([&] { via->PositionX(); });
  EXPECT_EQ(cleared.failure, 0);
  EXPECT_GE(cleared.ms, 60) << "ClearFaults ends faults, not delays";

  // Zero ends it (a negative time is refused, see test_sim_application).
  app.DelayOperation("Via.PositionX", 60);
  app.DelayOperation("Via.PositionX", 0);
  EXPECT_LT(Time([&] { via->PositionX(); }).ms, 30);
  EXPECT_EQ(app.CallCount("Via.PositionX"), 2);
}

// Only the names calls are counted under: a bus member's name, another
// case or a COM counter is no operation of the model.
TEST_F(SimControlTest, BusyRefusesEveryAutomationCallUntilItEnds) {
  EXPECT_THAT(testsupport::BusyMisses(app, app, 50), IsEmpty());
}

TEST_F(SimControlTest, EveryControlMemberRefusesANameThatIsNoOperation) {
  EXPECT_THAT(testsupport::RefusalMisses(app, {"ViaPositionX", "via.positionx", "COM.Invoke", ""}),
              IsEmpty());
  const auto via = app.ActiveDocument()->Vias()->Items().at(0);
  const Timed read = Time([&] { via->PositionX(); });
  EXPECT_EQ(read.failure, 0) << "no refused rule in force";
  EXPECT_LT(read.ms, 25) << "no refused delay in force";
}

}  // namespace
}  // namespace quorvane::sim
