// The COM client against layout-sim.exe as a real editor behaves: busy for
// a while (its message filter turning calls away, as a dialog open in it
// would), and answering in the VARIANT types of its own choice. The run
// waits for the first and takes the second, with the files of an
// undisturbed run either way.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "export/editor_state/editor_changes.h"
#include "export/run.h"
#include "platform/com/editor.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
#include "tests/export/busy_view.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"

namespace quorvane::exporting {
namespace {

using Clock = std::chrono::steady_clock;
using testsupport::BusyView;
using testsupport::ComSimProcess;
using testsupport::kViaReads;

// More than one batch of proxies (256): a busy time can meet the fetch of
// the second.
constexpr std::int32_t kVias = 300;

class ComBusyTest : public testsupport::RunFixture {
 protected:
  ComBusyTest() {
    sim::GeneratorOptions options;
    options.vias = kVias;
    options.seed = 26;
    const std::string board = boards.File("busy.asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    sim.Start({.board = board});
    unit = sim.control().CurrentUnit();
    AttachWithBusyLimit(10000);
  }

  void AttachWithBusyLimit(int ms) {
    host.LayoutSession.reset();
    host.attach = [ms] {
      host::CallTimeouts timeouts;
      timeouts.busyMs = ms;
      return platform::AttachComEditor(timeouts);
    };
  }

  RunOutcome RunWith(exporting::RunView& v) {
    RunContext context{host, fakes.services, scratch.FolderText(), exportFolder, viaCount};
    return cmdRun(context, inputs, v);
  }

  // Every test has the same board: its undisturbed run is made once.
  std::map<std::string, std::string> UndisturbedFiles() {
    static std::map<std::string, std::string> files;
    if (!files.empty()) return files;
    testsupport::TempFolder elsewhere;
    const std::string folder = inputs.exportFolder;
    inputs.exportFolder = elsewhere.FolderText();
    BusyView quiet;
    EXPECT_EQ(RunWith(quiet), RunOutcome::kCompleted);
    inputs.exportFolder = folder;
    fakes.messages.shown.clear();
    files = testsupport::DrillFiles(elsewhere.path());
    return files;
  }

  void ExpectEditorPutBack() {
    EXPECT_EQ(sim.control().LockDepth(), 0);
    EXPECT_EQ(sim.control().CurrentUnit(), unit);
  }

  ComSimProcess sim;
  std::int16_t unit = 0;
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

struct BusyCase {
  const char* name;
  std::int32_t afterVias;  // 0: busy before the run starts
  std::int32_t busyMs;
  const char* kind;
  std::size_t notices;
};

class ComBusyPeriod : public ComBusyTest, public ::testing::WithParamInterface<BusyCase> {};

TEST_P(ComBusyPeriod, IsWaitedForAndTheFilesAreThoseOfAnUndisturbedRun) {
  const BusyCase& c = GetParam();
  const std::map<std::string, std::string> expected = UndisturbedFiles();
  ASSERT_FALSE(expected.empty());
  sim.control().ResetCallCounts();
  BusyView busy;
  busy.control = &sim.control();
  busy.kind = c.kind;
  busy.busyAfterVias = c.afterVias;
  busy.busyMs = c.busyMs;
  if (c.afterVias == 0) sim.control().SetBusy(c.busyMs, c.kind);

  EXPECT_EQ(RunWith(busy), RunOutcome::kCompleted);

  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{testsupport::kCompletedMessage});
  EXPECT_EQ(testsupport::DrillFiles(out.path()), expected);
  EXPECT_EQ(busy.Notices().size(), c.notices);
  for (const char* read : kViaReads) EXPECT_EQ(sim.control().CallCount(read), kVias) << read;
  ExpectEditorPutBack();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ComBusyPeriod,
    ::testing::Values(BusyCase{"AtTheStart", 0, 1200, "retrylater", 0},
                      BusyCase{"AfterAThirdOfTheVias", 100, 1200, "rejected", 0},
                      BusyCase{"AtTheFetchOfTheSecondBatch", 256, 1200, "rejected", 0},
                      BusyCase{"LongEnoughToTell", 100, 2600, "retrylater", 1}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return std::string(info.param.name); });

TEST_F(ComBusyTest, BusyDuringThePutBackIsWaitedFor) {
  std::shared_ptr<host::Application> app = host.attach();
  std::vector<std::string> problems;
  {
    EditorChanges changes(*app, nullptr, problems);
    ASSERT_TRUE(changes.Lock());
    std::shared_ptr<host::Design> design = app->ActiveDocument();
    changes.SwitchUnit(design, design->unit(), host::units::kMillimetres);
    sim.control().SetBusy(1200, "rejected");
    changes.PutBack();
  }
  EXPECT_TRUE(problems.empty());
  ExpectEditorPutBack();
}

TEST_F(ComBusyTest, BusyLongerThanTheLimitEndsTheRunWithNothingWritten) {
  AttachWithBusyLimit(2000);
  BusyView busy;
  busy.control = &sim.control();
  busy.busyAfterVias = 70;
  busy.busyMs = 2600;

  EXPECT_EQ(RunWith(busy), RunOutcome::kEnded);

  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{
                "The editor stayed busy for 2 s. Close any dialog open in it and run again."});
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  ExpectEditorPutBack();
}

TEST_F(ComBusyTest, ACancelDuringTheWaitEndsItBeforeTheEditorIsFree) {
  BusyView busy;
  busy.control = &sim.control();
  busy.busyAfterVias = 70;
  busy.busyMs = 8000;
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
