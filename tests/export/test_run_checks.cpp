// The drill checks and the changes as a run makes them: read from the files
// as they are written, the earlier set read before it is replaced, and a
// check-only run that writes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "export/check_settings.h"
#include "export/run.h"
#include "settings/keys.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"

namespace quorvane::exporting {
namespace {

using testsupport::BoardVia;
using testsupport::DrillFiles;
using testsupport::kCompletedMessage;
using testsupport::MakeBoard;

// Mils: 1000 mils are 25.4 mm.
// Two via types stacked at one spot sharing pair 2-3, and a through via.
const std::vector<BoardVia> kStacked{
    {1, 3, 4, 1000, 1000}, {2, 4, 6, 1000, 1000}, {1, 4, 10, 3000, 1000}};
// Three vias well apart: nothing to find.
const std::vector<BoardVia> kClean{{1, 4, 10, 0, 0}, {1, 2, 4, 1000, 0}, {1, 4, 10, 2000, 0}};
// kClean edited: the second via moved, the third's drill changed, a via added.
const std::vector<BoardVia> kEdited{{1, 4, 10, 0, 0}, {1, 2, 4, 1000, 500}, {1, 4, 12, 2000, 0}};

class RunChecksTest : public testsupport::RunFixture {
 protected:
  RunChecksTest() : sim(std::make_shared<sim::SimApplication>()) {
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    host.LayoutSession = sim;
  }

  RunOutcome RunOn(const std::vector<BoardVia>& vias, bool dryRun) {
    sim->OpenBoard(MakeBoard(4, vias), "/b/board.pcb");
    inputs.dryRun = dryRun;
    record = RunRecord{};
    fakes.messages.shown.clear();
    exporting::RunContext context{host, fakes.services, scratch.path() + "/", exportFolder,
                                  viaCount};
    context.record = &record;
    return cmdRun(context, inputs, view);
  }

  std::shared_ptr<sim::SimApplication> sim;
  RunRecord record;
};

TEST_F(RunChecksTest, CheckOnlyWritesNothingAndSaysWhatItFound) {
  EXPECT_EQ(RunOn(kStacked, true), RunOutcome::kCompleted);
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(fakes.messages.shown,
            std::vector<std::string>{"Check only: no drill file was written.\r\n"
                                     "1 double hit: see the report."});
  EXPECT_EQ(sim->LockDepth(), 0);
  ASSERT_TRUE(record.checked);
  EXPECT_TRUE(record.dryRun);
  EXPECT_EQ(record.filesWritten, 0u);
  ASSERT_EQ(record.checks.doubleHits.size(), 1u);
  EXPECT_EQ(record.checks.doubleHits[0].file, "PVias2-3.drl");
  EXPECT_FALSE(record.changes.earlierSet);
  // Stacks of three: the through via, and the two stacked types together.
  ASSERT_EQ(record.checks.stacks.size(), 4u);
  EXPECT_EQ(record.checks.stacks[3], 2);
}

TEST_F(RunChecksTest, ARunWithNothingFoundAddsNoSentence) {
  EXPECT_EQ(RunOn(kClean, false), RunOutcome::kCompleted);
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kCompletedMessage});
  EXPECT_TRUE(record.checked);
  EXPECT_FALSE(record.checks.AnyFinding());
}

TEST_F(RunChecksTest, TheChangesAreAgainstTheFilesTheFolderHeldBefore) {
  ASSERT_EQ(RunOn(kClean, false), RunOutcome::kCompleted);
  const auto before = DrillFiles(out.path());
  ASSERT_EQ(RunOn(kEdited, true), RunOutcome::kCompleted);
  // Checking only leaves the earlier set as it was.
  EXPECT_EQ(DrillFiles(out.path()), before);
  const SetChanges& c = record.changes;
  ASSERT_TRUE(c.earlierSet);
  ASSERT_EQ(c.files.size(), 3u);
  // Pair 1-2: the unmoved through via, the moved blind via, the resized one.
  EXPECT_EQ(c.files[0].file, "PVias1-2.drl");
  EXPECT_EQ(c.files[0].unchanged, 1);
  EXPECT_EQ(c.files[0].added, 1);
  EXPECT_EQ(c.files[0].removed, 1);
  EXPECT_EQ(c.files[0].resized, 1);
  EXPECT_EQ(c.files[1].unchanged, 1);
  EXPECT_EQ(c.files[1].resized, 1);
  EXPECT_TRUE(c.newFiles.empty());
  EXPECT_TRUE(c.goneFiles.empty());
}

TEST_F(RunChecksTest, AnEarlierSetInInchesIsComparedWithANewOneInMillimetres) {
  // Written in inches with trailing zeros omitted, then the same board and
  // the edited one in the default format: nothing moved in the first, and
  // the second's changes are those of the all-metric run.
  inputs.format.units = DrillUnits::kInches;
  SetDefaultDigits(inputs.format);
  inputs.format.zeros = DrillZeros::kTrailingOmitted;
  ASSERT_EQ(RunOn(kClean, false), RunOutcome::kCompleted);
  EXPECT_EQ(record.checks.format, inputs.format);
  inputs.format = DrillFormat{};
  ASSERT_EQ(RunOn(kClean, true), RunOutcome::kCompleted);
  ASSERT_TRUE(record.changes.unreadable.empty());
  ASSERT_EQ(record.changes.files.size(), 3u);
  for (const FileChange& f : record.changes.files) {
    EXPECT_EQ(f.added + f.removed + f.resized, 0) << f.file;
  }
  EXPECT_EQ(record.changes.files[0].unchanged, 3);
  ASSERT_EQ(RunOn(kEdited, true), RunOutcome::kCompleted);
  const FileChange& top = record.changes.files.at(0);
  EXPECT_EQ(top.unchanged, 1);
  EXPECT_EQ(top.added, 1);
  EXPECT_EQ(top.removed, 1);
  EXPECT_EQ(top.resized, 1);
}

TEST_F(RunChecksTest, LimitsThatAreNoNumberOrNegativeEndTheRunBeforeTheReading) {
  struct Case {
    const char* spacing;
    const char* stack;
    const char* message;
  };
  const Case cases[] = {
      {"abc", "0", kMinHoleSpacingText}, {"-0.1", "0", kMinHoleSpacingText},
      {"", "0", kMinHoleSpacingText},    {"0.1", "1.5", kMaxStackText},
      {"0.1", "-1", kMaxStackText},      {"0.1", "x", kMaxStackText},
  };
  for (const Case& c : cases) {
    inputs.minHoleSpacing = c.spacing;
    inputs.maxStack = c.stack;
    EXPECT_EQ(RunOn(kStacked, false), RunOutcome::kEnded) << c.spacing << " " << c.stack;
    EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(DrillFiles(out.path()).empty());
    EXPECT_EQ(sim->LockDepth(), 0);
  }
  // The stored limits are what a run starts from; 0 turns the spacing off.
  inputs.minHoleSpacing = "0";
  inputs.maxStack = "2";
  EXPECT_EQ(RunOn(kStacked, true), RunOutcome::kCompleted);
  EXPECT_EQ(record.checks.limits.minHoleSpacing, 0);
  EXPECT_EQ(record.checks.deepStacks.size(), 2u);
}

TEST(CheckSettings, AbsentLimitsAreTheDefaultsAndStoredOnesComeBack) {
  testsupport::FakeServices fakes;
  CheckLimits limits = StoredCheckLimits(fakes.services);
  EXPECT_EQ(limits.minHoleSpacing, 0.15);
  EXPECT_EQ(limits.maxStack, 0);
  StoreMinHoleSpacing(fakes.services, 0);
  StoreMaxStack(fakes.services, 5);
  limits = StoredCheckLimits(fakes.services);
  EXPECT_EQ(limits.minHoleSpacing, 0);
  EXPECT_EQ(limits.maxStack, 5);
  EXPECT_EQ(fakes.store.values[settings::keys::kMinholespacing], "0");
  EXPECT_EQ(fakes.store.values[settings::keys::kMaxstack], "5");
}

}  // namespace
}  // namespace quorvane::exporting
