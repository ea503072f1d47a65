// An editor that refuses calls while it is busy, waited for by the layer
// both clients hand their objects out through: the in-process stand-in made
// busy for a moment, its counts telling what reached it.

#include "host/busy_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "host/call_wait.h"
#include "host/via_reads.h"
#include "sim/model/sim_application.h"
#include "tests/support/temp_board.h"

namespace quorvane::host {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Reaches one simulated editor by two ways: tests call it through the waiting wrapper from
// Patient(), and use sim directly to make it busy and to read its counts.
class BusyEditorTest : public ::testing::Test {
 protected:
  BusyEditorTest() { sim->OpenBoard(testsupport::WriteSmallBoard(folder)); }

  // The default of 10 s outlasts each busy time the tests set with it, the longest being 5000 ms,
  // so the limit does not end those waits.
  std::shared_ptr<Application> Patient(std::chrono::milliseconds limit = 10s) {
    return WaitWhileBusy(sim, limit);
  }

  testsupport::TempFolder folder;
  std::shared_ptr<sim::SimApplication> sim = std::make_shared<sim::SimApplication>();
};

struct MemberCase {
  const char* operation;
  std::function<void(Application&)> call;
};

class EveryMember : public BusyEditorTest, public ::testing::WithParamInterface<MemberCase> {};

TEST_P(EveryMember, IsMadeAgainUntilTheEditorTakesIt) {
  const std::shared_ptr<Application> app = Patient();
  sim->SetBusy(250, "rejected");
  const auto started = Clock::now();
  sim->ResetCallCounts();

  GetParam().call(*app);

  EXPECT_GE(Clock::now() - started, 250ms);
  // Refused attempts are tallied apart, in RefusedCount(), so exactly one here shows that the
  // repeats stopped once the call was taken.
  EXPECT_EQ(sim->CallCount(GetParam().operation), 1);
  EXPECT_GE(sim->RefusedCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryMember,
    ::testing::Values(
        MemberCase{"Application.Name", [](Application& a) { EXPECT_EQ(a.Name(), "layout-sim"); }},
        MemberCase{"Application.lockserver", [](Application& a) { a.lockserver(); }},
        MemberCase{"Document.unit",
                   [](Application& a) { EXPECT_EQ(a.ActiveDocument()->unit(), 2); }},
        MemberCase{"Document.SetUnit", [](Application& a) { a.ActiveDocument()->setUnit(4); }},
        MemberCase{"Vias.Count",
                   [](Application& a) { EXPECT_EQ(a.ActiveDocument()->Vias()->Count(), 4); }}),
    [](const ::testing::TestParamInfo<MemberCase>& info) {
      std::string name = info.param.operation;
      // Test names may not hold a dot: "Vias.Count" becomes "ViasCount". For an operation without
      // a dot find() gives npos and erase() throws.
      name.erase(name.find('.'), 1);
      return name;
    });

TEST_F(BusyEditorTest, AWaitPastTheLimitIsTheFailureThatSaysSo) {
  const std::shared_ptr<Application> app = Patient(300ms);
  sim->SetBusy(5000, "retrylater");
  const auto started = Clock::now();
  try {
    app->Name();
    FAIL() << "a busy editor answered";
  } catch (const Failure& f) {
    EXPECT_TRUE(f.busy());
    // The 300 ms limit reads as 1 s in the text, and the place passed in, " in 'cmdRun'.", does
    // not appear in a busy report.
    EXPECT_EQ(FailureReport(f, " in 'cmdRun'."),
              "The editor stayed busy for 1 s. Close any dialog open in it and run again.");
  }
  EXPECT_LT(Clock::now() - started, 1s);
  EXPECT_EQ(sim->CallCount("Application.Name"), 0);
}

TEST_F(BusyEditorTest, AStopEndsTheWaitAtItsNextPollWithoutTheGrace) {
  const std::shared_ptr<Application> app = Patient();
  sim->SetBusy(5000, "retrylater");
  GiveUpScope stop([] { return true; });
  const auto started = Clock::now();
  // The busy time is 5 s and the limit 10 s, so a failure within the grace has to come from the
  // stop.
  EXPECT_THROW(app->Name(), Failure);
  EXPECT_LT(Clock::now() - started, GiveUpScope::kGrace);
  EXPECT_TRUE(stop.gaveUp());
}

TEST_F(BusyEditorTest, TellsOnceAfterTwoSecondsOfRefusals) {
  const std::shared_ptr<Application> app = Patient();
  std::vector<std::string> told;
  BusyNoticeScope notice([&told](const std::string& text) { told.push_back(text); });
  sim->SetBusy(2300, "retrylater");
  app->Name();
  // A second wait, again longer than two seconds, within the same notice scope: the notice must
  // not be repeated for it.
  sim->SetBusy(2300, "retrylater");
  app->Name();
  EXPECT_EQ(told, std::vector<std::string>{kBusyNoticeText});
  EXPECT_TRUE(notice.shown());
}

// Reads every member of every via in turn and makes the editor busy when
// via busyAt is first asked.
class AllMembersPlan : public ViaReadPlan {
 public:
  AllMembersPlan(std::size_t vias, std::function<void()> busy, std::size_t busyAt)
      : asked_(vias, 0), values_(vias), busy_(std::move(busy)), busyAt_(busyAt) {}

  std::optional<ViaMember> Next(std::size_t i) override {
    // Fires before the via's first member is handed out, so the reads of that via start against a
    // busy editor. A null function, as in the quiet plan, is skipped.
    if (i == busyAt_ && asked_[i] == 0 && busy_) busy_();
    if (asked_[i] == 6) return std::nullopt;
    // The count of members asked doubles as the next one to ask: 0 to 5 are handed out in turn,
    // and at 6 the via is finished.
    return static_cast<ViaMember>(asked_[i]++);
  }
  void Answered(std::size_t i, ViaValue value) override {
    // Joins all three fields, whichever the member filled, so that two readings can be compared as
    // plain text.
    values_[i].push_back(value.text + "|" + std::to_string(value.layer) + "|" +
                         std::to_string(value.number));
  }
  bool Failed(std::size_t i, const Failure& failure) override {
    // emplace keeps the first failure of a via; returning false lets the reading go on with the
    // others.
    failures.emplace(i, failure.description());
    return false;
  }

  std::vector<int> asked_;
  std::vector<std::vector<std::string>> values_;
  std::map<std::size_t, std::string> failures;

 private:
  std::function<void()> busy_;
  std::size_t busyAt_;
};

TEST_F(BusyEditorTest, AReadingMakesAgainOnlyTheRefusedReads) {
  const std::shared_ptr<Application> app = Patient();
  const std::shared_ptr<ViaCollection> vias = app->ActiveDocument()->Vias();
  const auto items = vias->Items();
  AllMembersPlan quiet(items.size(), nullptr, 0);
  vias->ReadVias(items, quiet);
  // Drops the counts of the quiet reading, so that the checks below see the second one alone: four
  // vias, hence four reads of each member.
  sim->ResetCallCounts();

  AllMembersPlan busy(
      items.size(), [this] { sim->SetBusy(250, "retrylater"); }, 2);
  vias->ReadVias(items, busy);

  EXPECT_TRUE(busy.failures.empty());
  EXPECT_EQ(busy.values_, quiet.values_);
  for (const char* read : {"Via.Name", "Via.StartLayer", "Via.EndLayer", "Via.DrillSize",
                           "Via.PositionX", "Via.PositionY"}) {
    EXPECT_EQ(sim->CallCount(read), 4) << read;
  }
  EXPECT_GE(sim->RefusedCount(), 1);
}

TEST_F(BusyEditorTest, AReadWhoseWaitRunsOutFailsThatViaOnly) {
  const std::shared_ptr<Application> app = Patient(300ms);
  const std::shared_ptr<ViaCollection> vias = app->ActiveDocument()->Vias();
  const auto items = vias->Items();
  // The busy time outlasts one wait but not two: the first read of via 1 gives up after about 300
  // ms, leaving some 150 ms, which a fresh 300 ms wait covers.
  AllMembersPlan busy(
      items.size(), [this] { sim->SetBusy(450, "retrylater"); }, 1);
  vias->ReadVias(items, busy);

  ASSERT_EQ(busy.failures.size(), 1u);
  EXPECT_EQ(busy.failures.begin()->first, 1u);
  EXPECT_EQ(busy.failures.begin()->second,
            "The editor stayed busy for 1 s. Close any dialog open in it and run again.");
  // The next read, a fresh call, waited out the rest of the busy time.
  EXPECT_EQ(busy.values_[2].size(), 6u);
}

}  // namespace
}  // namespace quorvane::host
