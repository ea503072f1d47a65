// The export folder as users paste it on Windows: in quotes, or ending in
// a blank or a dot.

#include <gtest/gtest.h>

#include <memory>

#include "export/run.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

using testsupport::DrillFiles;

#ifdef _WIN32
class RunTest : public testsupport::RunFixture {
 protected:
  RunTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    host.LayoutSession = sim;
  }
  const std::vector<std::string>& Shown() const { return fakes.messages.shown; }

  std::shared_ptr<sim::SimApplication> sim;
};

struct FolderTextCase {
  const char* name;
  std::string (*text)(const std::string& out);  // out: the export folder, ending in "\\"
  bool refused;  // else the files go into out, and the box shows the text without its quotes
};

class RunFolderTextTest : public RunTest, public ::testing::WithParamInterface<FolderTextCase> {};

// A folder as Explorer's "Copy as path" gives it is that folder; one ending
// in a blank or a dot (which Windows would not look for as typed) is refused
// before the editor is locked, instead of after the whole reading.
TEST_P(RunFolderTextTest, AFolderAsPastedIsTakenOrRefusedBeforeTheEditorIsLocked) {
  const std::string folder = out.path() + "\\";
  inputs.exportFolder = GetParam().text(folder);

  const RunOutcome outcome = Run();

  std::string unquoted = inputs.exportFolder;
  if (unquoted.size() > 1 && unquoted.front() == '"')
    unquoted = unquoted.substr(1, unquoted.size() - 2);
  if (GetParam().refused) {
    EXPECT_EQ(outcome, RunOutcome::kEnded);
    EXPECT_EQ(Shown(), std::vector<std::string>{"The export folder '" + unquoted +
                                                "' cannot be used: folder names on Windows may "
                                                "not end in a dot or a blank."});
    EXPECT_EQ(sim->CallCounts().at("Application.lockserver"), 0);
    EXPECT_TRUE(DrillFiles(out.path()).empty());
  } else {
    EXPECT_EQ(outcome, RunOutcome::kCompleted) << (Shown().empty() ? "" : Shown().front());
    EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
    EXPECT_EQ(view.events.front(), "folder:" + unquoted);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, RunFolderTextTest, ::testing::Values(
    FolderTextCase{"InQuotes", [](const std::string& f) { return "\"" + f + "\""; }, false},
    FolderTextCase{"InQuotesWithoutSeparator",
                   [](const std::string& f) { return "\"" + f.substr(0, f.size() - 1) + "\""; }, false},
    FolderTextCase{"TrailingBlank", [](const std::string& f) { return f + " "; }, true},
    FolderTextCase{"BlankBeforeTheSeparator",
                   [](const std::string& f) { return f.substr(0, f.size() - 1) + " \\"; }, true},
    FolderTextCase{"TrailingDot", [](const std::string& f) { return f.substr(0, f.size() - 1) + "."; }, true},
    FolderTextCase{"InQuotesWithATrailingBlank", [](const std::string& f) { return "\"" + f + " \""; }, true},
    FolderTextCase{"OnlyABlank", [](const std::string&) { return std::string(" "); }, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
#endif

}  // namespace
}  // namespace quorvane::exporting
