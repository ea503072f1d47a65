// One run of the user's at a time: the lock held for exactly the guarded
// work, a held or failing lock keeping that work from starting, and the
// command line's start-up and its steps after the run inside the run's
// hold, the start-up before the editor is asked anything.

#include "export/one_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/run.h"
#include "host/failure.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

// What TryLock does in each state: kFree returns true, kHeldElsewhere returns false, and kFailing
// throws a Failure with code 75.
enum class LockState { kFree, kHeldElsewhere, kFailing };

// The lock as a test sets it; what is done to it goes into the test's log,
// between the test's own entries.
class LogLock : public RunLock {
 public:
  // Keeps a reference to the test's log, not a copy, so the log must outlive the lock.
  LogLock(std::vector<std::string>& log, LockState state) : log_(log), state_(state) {}
  bool TryLock() override {
    // Logged before the state is looked at, so an attempt that is refused or throws still leaves
    // its "take" entry.
    log_.push_back("take");
    if (state_ == LockState::kFailing) throw Failure(75, "Path/File access error");
    return state_ == LockState::kFree;
  }
  void Unlock() override { log_.push_back("give back"); }

 private:
  std::vector<std::string>& log_;
  LockState state_;
};

// Three calls in turn: a body that returns, a body that throws, and no lock at all. The log is
// cleared between them so that each comparison covers one call.
TEST(WithOneRun, HoldsTheLockForTheBodyAndGivesItBackWhenTheBodyThrows) {
  testsupport::FakeServices fakes;
  std::vector<std::string> log;
  LogLock lock(log, LockState::kFree);
  const auto body = [&log] { log.push_back("body"); };
  EXPECT_EQ(WithOneRun(&lock, fakes.services, WhenHeld::kSay, ".", body), std::nullopt);
  EXPECT_EQ(log, (std::vector<std::string>{"take", "body", "give back"}));

  log.clear();
  // The body logs before it throws, so "give back" after "body" shows the lock being released on
  // the way out, while the Failure still reaches the caller.
  EXPECT_THROW(WithOneRun(&lock, fakes.services, WhenHeld::kSay, ".",
                          [&log] {
                            log.push_back("body");
                            throw Failure(70, "Permission denied");
                          }),
               Failure);
  EXPECT_EQ(log, (std::vector<std::string>{"take", "body", "give back"}));

  log.clear();
  // A null lock means no locking: the body runs and the result is the same nullopt as after a
  // locked run.
  EXPECT_EQ(WithOneRun(nullptr, fakes.services, WhenHeld::kSay, ".", body), std::nullopt);
  EXPECT_EQ(log, std::vector<std::string>{"body"});
  EXPECT_TRUE(fakes.messages.shown.empty());
}

// One way of not getting the lock. The expected messages are a list because a held lock under
// kQuiet says nothing, while a failing one is reported even then.
struct KeptCase {
  const char* name;
  LockState state;
  WhenHeld whenHeld;
  RunOutcome outcome;
  std::vector<std::string> shown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeptCase; without it a failing case would be printed as raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.name; }

class WithOneRunKept : public ::testing::TestWithParam<KeptCase> {};

TEST_P(WithOneRunKept, NeverRunsTheBodyAndSaysItOnceAtMost) {
  const KeptCase& c = GetParam();
  testsupport::FakeServices fakes;
  std::vector<std::string> log;
  LogLock lock(log, c.state);
  // The text " in 'there'." ends up only in the failure's message, right after its description;
  // the message for a held lock is kAnotherRunText unchanged.
  EXPECT_EQ(WithOneRun(&lock, fakes.services, c.whenHeld, " in 'there'.",
                       [&log] { log.push_back("body"); }),
            c.outcome);
  // No "give back" either: a lock that was not obtained must not be released, since another run
  // may be holding it.
  EXPECT_EQ(log, std::vector<std::string>{"take"});
  EXPECT_EQ(fakes.messages.shown, c.shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locks, WithOneRunKept, ::testing::Values(
    KeptCase{"HeldSaid", LockState::kHeldElsewhere, WhenHeld::kSay, RunOutcome::kRefused,
             {kAnotherRunText}},
    KeptCase{"HeldQuiet", LockState::kHeldElsewhere, WhenHeld::kQuiet, RunOutcome::kRefused, {}},
    KeptCase{"Failing", LockState::kFailing, WhenHeld::kQuiet, RunOutcome::kEnded,
             {"Error 75 Path/File access error in 'there'."}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

std::int64_t EditorCalls(const sim::SimApplication& editor) {
  // Adds up the counts of all operations, so zero means that no counted call of any kind reached
  // the editor.
  std::int64_t calls = 0;
  for (const auto& [op, count] : editor.CallCounts()) calls += count;
  return calls;
}

class RunStartUpTest : public testsupport::RunFixture {
 protected:
  // Opening the board may itself count as calls, so the counts are reset last and a test starts
  // from zero.
  RunStartUpTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    sim->ResetCallCounts();
  }

  // Runs cmdRun once under a fresh lock. A startUpEnd of nullopt lets the run go on after the
  // start-up; a value ends it with that outcome.
  RunOutcome RunWith(LockState state, bool withStartUp,
                     std::optional<RunOutcome> startUpEnd = std::nullopt) {
    LogLock lock(log, state);
    RunContext context{host, fakes.services, scratch.path() + "/", exportFolder, viaCount, &lock};
    if (withStartUp) {
      context.startUp = [&, startUpEnd](RunInputs& given) {
        // The count is taken while the start-up is running, which is what proves that nothing was
        // asked of the editor before it.
        log.push_back("start-up after " + std::to_string(EditorCalls(*sim)) + " editor calls");
        // Changes the inputs in place; file names beginning with "UP" then show that the run reads
        // them after the start-up.
        given.prefix = "UP";
        return startUpEnd;
      };
      context.afterRun = [this](RunOutcome outcome) {
        log.push_back("after a run of outcome " + std::to_string(static_cast<int>(outcome)));
      };
    }
    return cmdRun(context, inputs, view);
  }

  // Shared with the host through attach, so the test can still count calls on the same editor once
  // the run is over.
  std::shared_ptr<sim::SimApplication> sim;
  std::vector<std::string> log;
};

TEST_F(RunStartUpTest, TheStartUpAndTheAfterRunAreInsideTheLockAroundTheRun) {
  EXPECT_EQ(RunWith(LockState::kFree, true), RunOutcome::kCompleted);
  const std::string completed = std::to_string(static_cast<int>(RunOutcome::kCompleted));
  EXPECT_EQ(log, (std::vector<std::string>{"take", "start-up after 0 editor calls",
                                           "after a run of outcome " + completed, "give back"}));
  const std::map<std::string, std::string> files = testsupport::DrillFiles(out.path());
  // Without this an empty folder would pass, as the loop below would have nothing to check.
  ASSERT_FALSE(files.empty());
  for (const auto& [name, text] : files) EXPECT_TRUE(name.starts_with("UP")) << name;
}

// The log has no "after a run" entry: the step after the run is skipped when the start-up ends it,
// but the lock is still given back.
TEST_F(RunStartUpTest, AnEndTheStartUpGivesEndsTheRunThere) {
  EXPECT_EQ(RunWith(LockState::kFree, true, RunOutcome::kCancelled), RunOutcome::kCancelled);
  EXPECT_EQ(log, (std::vector<std::string>{"take", "start-up after 0 editor calls", "give back"}));
  EXPECT_EQ(EditorCalls(*sim), 0);
  EXPECT_TRUE(fakes.messages.shown.empty());
  EXPECT_TRUE(view.Captions().empty());
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
}

struct RefusedCase {
  const char* name;
  LockState state;
  bool withStartUp;
  RunOutcome outcome;
  std::string shown;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

// RunStartUpTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class RunRefusedTest : public RunStartUpTest, public ::testing::WithParamInterface<RefusedCase> {};

// With a start-up the lock is its first step, and says its failure as the
// start-up's are said.
TEST_P(RunRefusedTest, NeitherStartsUpNorAsksTheEditorAnything) {
  const RefusedCase& c = GetParam();
  EXPECT_EQ(RunWith(c.state, c.withStartUp), c.outcome);
  // The single entry rules out the start-up, the step after the run and a release, all of which
  // would have logged.
  EXPECT_EQ(log, std::vector<std::string>{"take"});
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{c.shown});
  EXPECT_EQ(EditorCalls(*sim), 0);
  EXPECT_TRUE(fakes.store.writes.empty());
  EXPECT_TRUE(view.events.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Locks, RunRefusedTest, ::testing::Values(
    RefusedCase{"HeldWithStartUp", LockState::kHeldElsewhere, true, RunOutcome::kRefused,
                kAnotherRunText},
    RefusedCase{"HeldWithoutStartUp", LockState::kHeldElsewhere, false, RunOutcome::kRefused,
                kAnotherRunText},
    RefusedCase{"FailingWithStartUp", LockState::kFailing, true, RunOutcome::kEnded,
                "Error 75 Path/File access error."},
    RefusedCase{"FailingWithoutStartUp", LockState::kFailing, false, RunOutcome::kEnded,
                "Error 75 Path/File access error in 'cmdRun'."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace quorvane::exporting
