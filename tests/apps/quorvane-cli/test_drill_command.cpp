// quorvane-cli drill in process: options, start-up values, what goes to each
// stream and the exit code, against the in-process stand-in.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "apps/quorvane-cli/commands.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/fake_services.h"
#include "tests/support/temp_board.h"

namespace quorvane::cli {
namespace {

using testsupport::CrLf;
using testsupport::DrillFiles;
using testsupport::TempFolder;

const std::string kSummaryOut =
    "Connected to small.asc\n4 electrical layers\n\nTotal 4 vias.\n"
    "Processing 0 of 2.\nProcessing 1 of 2.\nProcessing 2 of 2.\nCompleted.\n";

class DrillCommandTest : public ::testing::Test {
 protected:
  DrillCommandTest() {
    sim::SimOptions options;
    options.camDir = out.path() + "/";
    options.hasCamDir = true;
    editor = std::make_shared<sim::SimApplication>(options);
    editor->OpenBoard(testsupport::WriteSmallBoard(boards));
    host.attach = [this]() -> std::shared_ptr<host::Application> {
      if (!editor) throw Failure(429, "ActiveX component can't create object");
      return editor;
    };
  }

  int Drill(const std::vector<std::string>& args) {
    stdoutText.str("");
    stderrText.str("");
    CliContext context{host, locale, store, scratch.path() + "/", stdoutText, stderrText};
    return RunDrillCommand(args, context);
  }
  std::string Out() const { return stdoutText.str(); }
  std::string Err() const { return stderrText.str(); }

  TempFolder boards;
  TempFolder scratch;
  TempFolder out;
  std::shared_ptr<sim::SimApplication> editor;
  host::HostState host;
  testsupport::PointLocale locale;
  testsupport::MemoryStore store;
  std::ostringstream stdoutText;
  std::ostringstream stderrText;
};

TEST_F(DrillCommandTest, ARunWithTheWindowsStartUpValuesExitsZero) {
  EXPECT_EQ(Drill({}), kExitOk);
  EXPECT_EQ(Out(), kSummaryOut);
  EXPECT_EQ(Err(), "Completed. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(store.values.at("FNprefix"), "PVias");
  EXPECT_EQ(store.values.at("partialmaxsize"), "0");
  EXPECT_EQ(editor->LockDepth(), 0);
}

TEST_F(DrillCommandTest, OptionsStandForTheBoxes) {
  TempFolder other;
  EXPECT_EQ(Drill({"--folder", other.path() + "/", "--prefix", "Job-", "--partial-only", "--max",
                   "0.2032", "--offset-x", "-2", "--offset-y=1.5"}),
            kExitOk);
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(store.values.at("FNprefix"), "Job-");
  EXPECT_EQ(store.values.at("partialmaxsize"), "0.2032");
  EXPECT_EQ(
      DrillFiles(other.path()),
      (std::map<std::string, std::string>{
          {"Job-1-2.drl",
           CrLf({"M48", "METRIC,TZ", "%", "T1C0.2032", "X-8363Y9120", "X36100Y-1675", "M30"})},
          {"Job-2-3.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X36100Y-1675", "M30"})},
          {"Job-3-4.drl", CrLf({"M48", "METRIC,TZ", "%", "M30"})}}));
}

// Every path the run makes holds the letters: the scratch folder of the
// editor's export and the read-back, the export folder and the file names.
TEST_F(DrillCommandTest, FoldersAndPrefixWithLettersBeyondAscii) {
  const std::string letters = "Pr\u00fcfung \u20ac";
  TempFolder scratchHere(letters);
  TempFolder target(letters);
  stderrText.str("");
  CliContext context{host, locale, store, scratchHere.path() + "/", stdoutText, stderrText};
  EXPECT_EQ(RunDrillCommand({"--folder", target.path() + "/", "--prefix", letters + "-"}, context),
            kExitOk)
      << Err();
  EXPECT_EQ(Err(), "Completed. See the *.drl files in the design file's location.\n");
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : testsupport::SmallBoardDrillFiles()) {
    expected[letters + "-" + name.substr(std::string("PVias").size())] = bytes;
  }
  EXPECT_EQ(DrillFiles(target.path()), expected);
  EXPECT_EQ(store.values.at("FNprefix"), letters + "-");
}

TEST_F(DrillCommandTest, OmittedOptionsTakeTheStoredValues) {
  store.values = {{"FNprefix", "S"}, {"partialonly", "True"}, {"partialmaxsize", "0.16"}};
  EXPECT_EQ(Drill({}), kExitOk);
  const auto files = DrillFiles(out.path());
  EXPECT_EQ(files.at("S2-3.drl"),
            CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "M30"}));
  EXPECT_EQ(files.at("S1-2.drl"), CrLf({"M48", "METRIC,TZ", "%", "M30"}));
}

TEST_F(DrillCommandTest, NoPartialOnlyOverridesTheStoredChoice) {
  store.values = {{"partialonly", "True"}, {"partialmaxsize", "0.16"}};
  EXPECT_EQ(Drill({"--no-partial-only"}), kExitOk);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  // The stored choice stays for the window and later runs.
  EXPECT_EQ(store.values.at("partialonly"), "True");
}

TEST_F(DrillCommandTest, SettingsNoticesAreShownButAreNotTheRunsFailure) {
  store.notice = "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults and will not change it.";
  store.values = {{"partialonly", "maybe"}};
  EXPECT_EQ(Drill({}), kExitOk);
  EXPECT_EQ(Err(), "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults and will "
                   "not change it.\nThe setting 'partialonly' in 'the settings store' is not True "
                   "or False; Quorvane uses False.\n" + std::string(testsupport::kCompletedMessage) + "\n");
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
}

TEST_F(DrillCommandTest, TheFolderPromptIsCancelledUnlessYes) {
  const std::string prompt = "No export folder defined. Click 'Ok'  to use job file folder '" +
                             boards.FolderText() + "' or Cancel.\n";
  EXPECT_EQ(Drill({"--folder", ""}), kExitFailed);
  EXPECT_EQ(Err(), prompt);
  EXPECT_TRUE(DrillFiles(boards.path()).empty());

  EXPECT_EQ(Drill({"--folder", "", "--yes"}), kExitOk);
  EXPECT_EQ(Err(), prompt + "Completed. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(DrillFiles(boards.path()), testsupport::SmallBoardDrillFiles());
}

struct FailedCase {
  const char* name;
  std::vector<std::string> args;
  const char* fault;  // operation made to fail, or ""
  std::string firstLine;
  std::string lastLine;
};

class DrillFailedTest : public DrillCommandTest,
                        public ::testing::WithParamInterface<FailedCase> {};

TEST_P(DrillFailedTest, EndsWithExitOneAndTheMessagesOnStandardError) {
  const FailedCase& c = GetParam();
  if (*c.fault) editor->InjectFault({c.fault, 0, 1001, "Injected fault", false});
  EXPECT_EQ(Drill(c.args), kExitFailed);
  EXPECT_EQ(Err().rfind(c.firstLine + "\n", 0), 0u) << Err();
  EXPECT_TRUE(Err().ends_with(c.lastLine + "\n")) << Err();
  EXPECT_EQ(editor->LockDepth(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Exits, DrillFailedTest, ::testing::Values(
    FailedCase{"NonNumericLimit", {"--max", "abc"}, "",
               "The value for 'Partial vias less than' must be numeric.",
               "The value for 'Partial vias less than' must be numeric."},
    FailedCase{"EmptyOffset", {"--offset-x", ""}, "",
               "Error 13 Type mismatch in 'cmdRun'.", "Error 13 Type mismatch in 'cmdRun'."},
    FailedCase{"ReadBack", {}, "Document.ExportASCII",
               "Error 1001 Injected fault in function 'ReadViaTypes'.",
               "Failed to recognize through vias from Layout."},
    // Vias that cannot be read end the run before any file is written.
    FailedCase{"UnreadViasWriteNothing", {}, "Via.EndLayer",
               "Error 1001 Injected fault in function 'IsLayer'.",
               "4 of 4 vias could not be read. No drill files were written."}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(DrillCommandTest, NoEditorExitsOne) {
  editor.reset();
  EXPECT_EQ(Drill({}), kExitFailed);
  EXPECT_EQ(Err(), "No Layout session detected. Start the editor (or layout-sim) and run again.\n");
  EXPECT_EQ(Out(), "");
}

TEST_F(DrillCommandTest, AFileThatCannotBeWrittenExitsOne) {
  std::filesystem::create_directory(out.path() + "/PVias1-2.drl");
  EXPECT_EQ(Drill({}), kExitFailed);
  EXPECT_TRUE(Out().ends_with("Completed with errors.\n")) << Out();
  EXPECT_TRUE(Err().ends_with("Export finished with errors. The drill files are incomplete.\n"));
}

class DrillUsageTest : public DrillCommandTest,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DrillUsageTest, ExitsTwoWithoutTouchingTheEditor) {
  EXPECT_EQ(Drill(GetParam()), kExitUsage);
  EXPECT_EQ(Err().rfind("quorvane-cli drill: ", 0), 0u) << Err();
  EXPECT_NE(Err().find("usage: quorvane-cli drill"), std::string::npos);
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(editor->CallCounts().at("Application.lockserver"), 0);
  EXPECT_TRUE(store.values.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Arguments, DrillUsageTest, ::testing::Values(
    std::vector<std::string>{"--bogus"},
    std::vector<std::string>{"board.asc"},
    std::vector<std::string>{"--max"},
    std::vector<std::string>{"--prefix", "P", "--folder"},
    std::vector<std::string>{"--yes=no"},
    std::vector<std::string>{"--partial-only", "--no-partial-only"}));
// clang-format on

}  // namespace
}  // namespace quorvane::cli
