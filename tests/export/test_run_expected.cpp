// The run on the generated boards of drill_cases.h writes exactly the files
// kept in tests/export/expected/. Those files are what the Windows build's run
// through COM is held to, so a change here is a change there.
//
// To write them anew after a deliberate change of the drill files:
//   QUORVANE_UPDATE_EXPECTED=1 ctest --test-dir build -R test_run_expected

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "sim/model/sim_application.h"
#include "tests/export/drill_cases.h"
#include "tests/export/run_test_support.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;

fs::path ExpectedFolder(const testsupport::DrillCase& c) {
  const char* source = std::getenv("QUORVANE_SOURCE_DIR");
  return fs::path(source ? source : ".") / "tests" / "export" / "expected" / c.name;
}

class RunExpectedTest : public testsupport::RunFixture,
                        public ::testing::WithParamInterface<testsupport::DrillCase> {};

TEST_P(RunExpectedTest, WritesTheKeptFiles) {
  const testsupport::DrillCase& c = GetParam();
  auto sim = std::make_shared<sim::SimApplication>();
  const std::string board = boards.File(std::string(c.name) + ".asc");
  testsupport::WriteCaseBoard(c, board);
  sim->OpenBoard(board);
  host.attach = [sim] { return std::shared_ptr<host::Application>(sim); };
  inputs.partialOnly = c.partialOnly;
  inputs.sizeLimit = c.sizeLimit;
  inputs.offsetX = c.offsetX;
  inputs.offsetY = c.offsetY;

  const RunOutcome outcome = Run();
  const std::map<std::string, std::string> written = testsupport::DrillFiles(out.path());
  ASSERT_FALSE(written.empty()) << fakes.messages.shown.back();

  const fs::path folder = ExpectedFolder(c);
  if (std::getenv("QUORVANE_UPDATE_EXPECTED")) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [name, bytes] : written) {
      std::ofstream(folder / name, std::ios::binary) << bytes;
    }
  }
  ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
  EXPECT_EQ(outcome, RunOutcome::kCompleted);
  EXPECT_EQ(written, testsupport::ExpectedDrillFiles(folder));
}

INSTANTIATE_TEST_SUITE_P(Boards, RunExpectedTest, ::testing::ValuesIn(testsupport::DrillCases()),
                         [](const auto& info) { return testsupport::DrillCaseName(info.param); });

}  // namespace
}  // namespace quorvane::exporting
