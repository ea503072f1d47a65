// The model's control members that both transports serve unchanged: one
// operation's count, delays by operation name, and the names they refuse.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include "host/failure.h"
#include "sim/model/sim_application.h"
#include "tests/support/control_checks.h"
#include "tests/support/temp_board.h"

namespace quorvane::sim {
namespace {

using std::chrono::milliseconds;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// In process the model's waits are recorded instead of slept: which call
// waits, and how long, is then exact whatever else the machine runs. The
// waits themselves are timed over the transports, in their own suites.
class SimControlTest : public ::testing::Test {
 protected:
  SimControlTest() {
    app.OpenBoard(testsupport::WriteSmallBoard(folder));
    app.SetDelayWait([this](milliseconds delay) { waits.push_back(delay); });
  }

  // The waits one call made, and the number of the Failure it ended with (0: none).
  struct Waited {
    std::vector<milliseconds> waits;
    std::int32_t failure = 0;
  };
  Waited Call(const std::function<void()>& call) {
    waits.clear();
    Waited waited;
    try {
      call();
    } catch (const Failure& f) {
      waited.failure = f.number();
    }
    waited.waits = waits;
    return waited;
  }

  testsupport::TempFolder folder;
  SimApplication app;
  std::vector<milliseconds> waits;
};

TEST_F(SimControlTest, ADelaySlowsEveryCallOfItsOperationAndNoOther) {
  const testsupport::WaitMeasure waited = [this](const std::function<void()>& call) {
    double ms = 0;
    for (const milliseconds delay : Call(call).waits) ms += static_cast<double>(delay.count());
    return ms;
  };
  EXPECT_THAT(testsupport::DelayMisses(app, app, folder.File("export.asc"), 40, waited), IsEmpty());
}

TEST_F(SimControlTest, ADelayedCallIsStillCountedAndFaultedAndTheDelayOutlivesClearFaults) {
  const auto via = app.ActiveDocument()->Vias()->Items().at(0);
  app.ResetCallCounts();
  app.InjectFault({"Via.PositionX", 0, 70, "Permission denied"});
  app.DelayOperation("Via.PositionX", 60);

  const Waited faulted = Call([&] { via->PositionX(); });
  EXPECT_EQ(faulted.failure, 70);
  EXPECT_THAT(faulted.waits, ElementsAre(milliseconds(60)));
  EXPECT_EQ(app.CallCount("Via.PositionX"), 1);
  EXPECT_EQ(app.CallCount("Via.PositionX"), app.CallCounts().at("Via.PositionX"));

  app.ClearFaults();
  app.ResetCallCounts();
  const Waited cleared = Call([&] { via->PositionX(); });
  EXPECT_EQ(cleared.failure, 0);
  EXPECT_THAT(cleared.waits, ElementsAre(milliseconds(60)))
      << "ClearFaults ends faults, not delays";

  // Zero ends it (a negative time is refused, see test_sim_application).
  app.DelayOperation("Via.PositionX", 60);
  app.DelayOperation("Via.PositionX", 0);
  EXPECT_THAT(Call([&] { via->PositionX(); }).waits, IsEmpty());
  EXPECT_EQ(app.CallCount("Via.PositionX"), 2);
}

// Only the names calls are counted under: a bus member's name, another
// case or a COM counter is no operation of the model.
TEST_F(SimControlTest, BusyRefusesEveryAutomationCallUntilItEnds) {
  // Refused at once and ended by SetBusy(0): a long busy time costs nothing,
  // and no pause of a loaded machine lets it run out before the call.
  EXPECT_THAT(testsupport::BusyMisses(app, app, 60000), IsEmpty());
}

TEST_F(SimControlTest, EveryControlMemberRefusesANameThatIsNoOperation) {
  EXPECT_THAT(testsupport::RefusalMisses(app, {"ViaPositionX", "via.positionx", "COM.Invoke", ""}),
              IsEmpty());
  const auto via = app.ActiveDocument()->Vias()->Items().at(0);
  const Waited read = Call([&] { via->PositionX(); });
  EXPECT_EQ(read.failure, 0) << "no refused rule in force";
  EXPECT_THAT(read.waits, IsEmpty()) << "no refused delay in force";
}

}  // namespace
}  // namespace quorvane::sim
