// quorvane-cli drill with the checks' options, in process: --checks prints
// the findings and changes as scripts read them, --dry-run writes nothing,
// --fail-on-findings turns findings into exit 3, and the limits are refused
// like the size limit.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "apps/quorvane-cli/commands.h"
#include "export/check_settings.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"
#include "tests/support/temp_folder.h"

namespace quorvane::cli {
namespace {

using testsupport::DrillFiles;

class DrillChecksOptionsTest : public ::testing::Test {
 protected:
  DrillChecksOptionsTest() {
    editor = std::make_shared<sim::SimApplication>();
    editor->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this]() -> std::shared_ptr<host::Application> { return editor; };
  }

  int Drill(std::vector<std::string> args) {
    stdoutText.str("");
    stderrText.str("");
    args.insert(args.begin(), {"--folder", out.FolderText(), "--yes"});
    CliContext context{host, locale, store, scratch.FolderText(), stdoutText, stderrText};
    return RunDrillCommand(args, context);
  }
  std::string Out() const { return stdoutText.str(); }
  std::string Err() const { return stderrText.str(); }

  testsupport::TempFolder boards;
  testsupport::TempFolder scratch;
  testsupport::TempFolder out;
  std::shared_ptr<sim::SimApplication> editor;
  host::HostState host;
  testsupport::PointLocale locale;
  testsupport::MemoryStore store;
  std::ostringstream stdoutText;
  std::ostringstream stderrText;
};

// The small board: X25400Y50800 is drilled in all three pairs, X38100Y-3175
// in the first two, X-6363Y7620 in the first only.
TEST_F(DrillChecksOptionsTest, ChecksPrintsFindingsAndChangesOnePerLineTabSeparated) {
  ASSERT_EQ(Drill({"--checks", "--max-stack", "2"}), kExitOk);
  EXPECT_EQ(Out(),
            "deep-stack\t3\tX25400Y50800\n"
            "stacks\t1\t1\n"
            "stacks\t2\t1\n"
            "stacks\t3\t1\n"
            "no-earlier-set\n");
  EXPECT_EQ(Err(),
            "Completed. See the *.drl files in the design file's location. "
            "1 stack deeper than 2: see the report.\n");

  // The second run against the first one's files: an X offset of a
  // millimetre moves every hole; no spacing check.
  ASSERT_EQ(Drill({"--checks", "--offset-x", "1", "--min-hole-spacing", "0"}), kExitOk);
  EXPECT_EQ(Out(),
            "stacks\t1\t1\n"
            "stacks\t2\t1\n"
            "stacks\t3\t1\n"
            "added\tPVias1-2.drl\t3\n"
            "removed\tPVias1-2.drl\t3\n"
            "resized\tPVias1-2.drl\t0\n"
            "unchanged\tPVias1-2.drl\t0\n"
            "added\tPVias2-3.drl\t2\n"
            "removed\tPVias2-3.drl\t2\n"
            "resized\tPVias2-3.drl\t0\n"
            "unchanged\tPVias2-3.drl\t0\n"
            "added\tPVias3-4.drl\t1\n"
            "removed\tPVias3-4.drl\t1\n"
            "resized\tPVias3-4.drl\t0\n"
            "unchanged\tPVias3-4.drl\t0\n");
  EXPECT_EQ(Err(), "Completed. See the *.drl files in the design file's location.\n");
}

TEST_F(DrillChecksOptionsTest, DryRunWritesNoFileAndFailOnFindingsExitsThree) {
  EXPECT_EQ(Drill({"--dry-run", "--max-stack", "2", "--fail-on-findings"}), kExitFindings);
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(Err(),
            "Check only: no drill file was written. 1 stack deeper than 2: see the report.\n");
  EXPECT_EQ(editor->LockDepth(), 0);
  // Nothing found: the flag changes nothing.
  EXPECT_EQ(Drill({"--fail-on-findings"}), kExitOk);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  // Findings without the flag: exit 0 as ever.
  EXPECT_EQ(Drill({"--max-stack", "1"}), kExitOk);
}

TEST_F(DrillChecksOptionsTest, LimitsAreRefusedLikeTheSizeLimitAndNotStored) {
  EXPECT_EQ(Drill({"--min-hole-spacing", "abc"}), kExitFailed);
  EXPECT_EQ(Err(), std::string(exporting::kMinHoleSpacingText) + "\n");
  EXPECT_EQ(Drill({"--max-stack", "-2"}), kExitFailed);
  EXPECT_EQ(Err(), std::string(exporting::kMaxStackText) + "\n");
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(Drill({"--max-stack", "2", "--min-hole-spacing", "0.3"}), kExitOk);
  EXPECT_EQ(store.values.count("maxstack"), 0u);
  EXPECT_EQ(store.values.count("minholespacing"), 0u);
  // The stored limits are what a run without the options takes.
  store.values["maxstack"] = "2";
  EXPECT_EQ(Drill({"--fail-on-findings"}), kExitFindings);
}

TEST_F(DrillChecksOptionsTest, ChecksAndJsonCannotShareStandardOutput) {
  EXPECT_EQ(Drill({"--checks", "--json"}), kExitUsage);
  EXPECT_NE(Err().find("--checks and --json both want standard output"), std::string::npos);
}

}  // namespace
}  // namespace quorvane::cli
