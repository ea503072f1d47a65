// The COM client against layout-sim.exe as a real editor behaves: busy for
// a while (its message filter turning calls away, as a dialog open in it
// would), and answering in the VARIANT types of its own choice. The run
// waits for the first and takes the second, with the files of an
// undisturbed run either way.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "export/run.h"
#include "platform/com/editor.h"
#include "tests/export/busy_run_fixture.h"
#include "tests/support/com/com_sim.h"

namespace quorvane::exporting {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::BusyCase;
using testsupport::BusyView;
using testsupport::ComSimProcess;

class ComBusyTest : public testsupport::BusyRunFixture {
 protected:
  ComBusyTest()
      : BusyRunFixture([](const host::CallTimeouts& t) { return platform::AttachComEditor(t); }) {
    sim.Start({.board = WriteBusyBoard()});
    unit = sim.control().CurrentUnit();
    AttachWithBusyLimit(10000);
  }

  sim::Control& SimControl() override { return sim.control(); }

  ComSimProcess sim;
};

// Under Wine 8 the filter is asked about every call; its SERVERCALL_REJECTED
// reaches the caller as RPC_E_CALL_REJECTED without the call reaching the
// object, while a call it answers SERVERCALL_RETRYLATER is run all the same,
// and the stand-in's Invoke then answers RPC_E_SERVERCALL_RETRYLATER itself.
// The client waits either way.
TEST_F(ComBusyTest, EitherRefusalIsWaitedFor) {
  const std::shared_ptr<host::Application> app = host.attach();
  for (const char* kind : {"retrylater", "rejected"}) {
    SCOPED_TRACE(kind);
    sim.control().ResetCallCounts();
    const std::int64_t refusedBefore = sim.control().RefusedCount();
    sim.control().SetBusy(600, kind);
    const auto started = Clock::now();
    EXPECT_EQ(app->Name(), "layout-sim");
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(600));
    EXPECT_GT(sim.control().RefusedCount(), refusedBefore);
    EXPECT_EQ(sim.control().CallCount("Application.Name"), 1);
    EXPECT_GT(sim.control().CallCount("COM.HandleInComingCall"), 0);
  }
  // The filter's own refusal: only the call it let through was invoked.
  EXPECT_EQ(sim.control().CallCount("COM.Invoke"), 1);
}

class ComBusyPeriod : public ComBusyTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ComBusyPeriod, IsWaitedForAndTheFilesAreThoseOfAnUndisturbedRun) {
  ExpectBusyPeriodWaitedFor(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComBusyPeriod,
    ::testing::Values(BusyCase{"AtTheStart", 0, 1200, "retrylater", 0},
                      BusyCase{"AfterAThirdOfTheVias", 100, 1200, "rejected", 0},
                      BusyCase{"AtTheFetchOfTheSecondBatch", 256, 1200, "rejected", 0},
                      BusyCase{"LongEnoughToTell", 100, 2600, "retrylater", 1}),
    testsupport::BusyCaseName);

TEST_F(ComBusyTest, BusyDuringThePutBackIsWaitedFor) { ExpectPutBackWaitedFor(*host.attach()); }

TEST_F(ComBusyTest, BusyLongerThanTheLimitEndsTheRunWithNothingWritten) {
  ExpectBusyPastTheLimitEndsTheRun(70);
}

TEST_F(ComBusyTest, ACancelDuringTheWaitEndsItBeforeTheEditorIsFree) {
  BusyView busy = BusyAfter(70, 8000);
  busy.stopAt = Clock::now() + std::chrono::milliseconds(1500);

  EXPECT_EQ(RunWith(busy), RunOutcome::kCancelled);

  // Ended by the Cancel, not by the editor: it is busy still.
  ASSERT_TRUE(busy.busyUntil);
  EXPECT_LT(Clock::now(), *busy.busyUntil);
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  sim.control().SetBusy(0, "retrylater");
}

// The types a server may answer in: every one gives the files of the
// stand-in's own types.
class AnswerType : public ComBusyTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(AnswerType, GivesTheFilesOfTheDefaultTypes) {
  const std::map<std::string, std::string> expected = UndisturbedFiles();
  sim.control().SetAnswerType(GetParam());
  EXPECT_EQ(RunWith(view), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), expected);
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnswerType,
                         ::testing::Values("i2", "i4", "i8", "byref", "variantbyref"));

TEST_F(ComBusyTest, ANumberAnsweredAsTextIsRefusedNamingTheMember) {
  sim.control().SetAnswerType("text");
  EXPECT_EQ(RunWith(view), RunOutcome::kEnded);
  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{"Error 13 Type mismatch: the editor answered "
                                     "ElectricalLayerCount with text in 'cmdRun'."});
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
}

}  // namespace
}  // namespace quorvane::exporting
