// The run's close reads the run's own errors off the reporter it was handed:
// the window's reporter outlives its runs, so an error it said before the run
// is no failure of the run, while a writer's failure on the way is.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "export/run.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"

namespace quorvane::exporting {
namespace {

struct ReporterCase {
  const char* name;
  bool errorBefore;     // the reporter said an error before the run began
  bool olderFile;       // a file of the prefix that this run does not write
  bool folderInTheWay;  // where the writer must place a file
  RunOutcome outcome;
  const char* caption;
  std::vector<std::optional<Severity>> said;  // the run's messages, in turn
};

class RunReporterTest : public testsupport::RunFixture,
                        public ::testing::WithParamInterface<ReporterCase> {
 protected:
  RunReporterTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
  }
  std::shared_ptr<sim::SimApplication> sim;
};

TEST_P(RunReporterTest, TheCloseReadsOnlyTheRunsOwnErrors) {
  const ReporterCase& c = GetParam();
  if (c.errorBefore) fakes.messages.Show("Error 76 Path not found in function 'cmdBrowse'.");
  if (c.olderFile) testsupport::WriteBytes(out.path() + "/PVias7-8.drl", "M48\r\nM30\r\n");
  if (c.folderInTheWay) std::filesystem::create_directory(out.path() + "/PVias2-3.drl");
  const std::size_t before = fakes.messages.severities.size();

  EXPECT_EQ(Run(), c.outcome);

  EXPECT_EQ(view.Captions().back(), c.caption);
  const std::vector<std::optional<Severity>> said(fakes.messages.severities.begin() + before,
                                                  fakes.messages.severities.end());
  EXPECT_EQ(said, c.said);
}

constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;
constexpr Severity kNotice = Severity::kNotice;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, RunReporterTest, ::testing::Values(
    ReporterCase{"NothingFailed", false, false, false,
                 RunOutcome::kCompleted, "Completed.", {kNotice}},
    ReporterCase{"AnErrorBeforeTheRunIsNotTheRuns", true, false, false,
                 RunOutcome::kCompleted, "Completed.", {kNotice}},
    // The set written is whole; the older file is only the user's to look at.
    ReporterCase{"OlderFilesAreAWarningOnly", false, true, false,
                 RunOutcome::kCompleted, "Completed.", {kWarning, kNotice}},
    ReporterCase{"AWriterFailureMakesTheRunOneWithErrors", false, false, true,
                 RunOutcome::kCompletedWithErrors, "Completed with errors.", {kError, kError}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quorvane::exporting
