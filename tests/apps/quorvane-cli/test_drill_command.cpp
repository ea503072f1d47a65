// quorvane-cli drill in process: options, start-up values, what goes to each
// stream and the exit code, against the in-process stand-in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "apps/quorvane-cli/commands.h"
#include "settings/keys.h"
#include "sim/generator/board_generator.h"
#include "sim/model/board_writer.h"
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

// The one-run lock as another process holds it, or as it is when its file
// cannot be made.
class OtherRunsLock : public RunLock {
 public:
  bool TryLock() override {
    if (failure) throw *failure;
    return false;
  }
  void Unlock() override { ADD_FAILURE() << "unlocked a lock never taken"; }
  std::optional<Failure> failure;
};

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
    CliContext context{host, locale, store, scratch.path() + "/", stdoutText, stderrText, runLock};
    context.stopSignal = stopSignal;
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
  RunLock* runLock = nullptr;
  std::function<int()> stopSignal;
  std::ostringstream stdoutText;
  std::ostringstream stderrText;
};

TEST_F(DrillCommandTest, ARunWithTheWindowsStartUpValuesExitsZero) {
  EXPECT_EQ(Drill({}), kExitOk);
  EXPECT_EQ(Out(), kSummaryOut);
  EXPECT_EQ(Err(), "Completed. See the *.drl files in the design file's location.\n");
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(store.values.at(settings::keys::kFNprefix), "PVias");
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "0");
  EXPECT_EQ(editor->LockDepth(), 0);
}

TEST_F(DrillCommandTest, OptionsStandForTheBoxes) {
  TempFolder other;
  EXPECT_EQ(Drill({"--folder", other.path() + "/", "--prefix", "Job-", "--partial-only", "--max",
                   "0.2032", "--offset-x", "-2", "--offset-y=1.5"}),
            kExitOk);
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(store.values.at(settings::keys::kFNprefix), "Job-");
  EXPECT_EQ(store.values.at(settings::keys::kPartialmaxsize), "0.2032");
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
  EXPECT_EQ(store.values.at(settings::keys::kFNprefix), letters + "-");
}

TEST_F(DrillCommandTest, OmittedOptionsTakeTheStoredValues) {
  store.values = {{settings::keys::kFNprefix, "S"},
                  {settings::keys::kPartialonly, "True"},
                  {settings::keys::kPartialmaxsize, "0.16"}};
  EXPECT_EQ(Drill({}), kExitOk);
  const auto files = DrillFiles(out.path());
  EXPECT_EQ(files.at("S2-3.drl"),
            CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "M30"}));
  EXPECT_EQ(files.at("S1-2.drl"), CrLf({"M48", "METRIC,TZ", "%", "M30"}));
}

// The window under a comma locale stored "0,2"; a run in the point locale
// once read it as 0 and wrote every file empty, exit 0.
TEST_F(DrillCommandTest, ALimitStoredUnderACommaLocaleKeepsItsValue) {
  store.values = {{"partialonly", "True"}, {"partialmaxsize", "0,16"}};
  EXPECT_EQ(Drill({}), kExitOk) << Err();
  EXPECT_EQ(DrillFiles(out.path()).at("PVias2-3.drl"),
            CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "M30"}));
  EXPECT_EQ(Err(), "Completed. See the *.drl files in the design file's location.\n");
}

// Files are still written, as the option asks, but a run that kept no hole
// of the design's vias is no success.
TEST_F(DrillCommandTest, ALimitThatKeepsNoViaExitsOneWithTheFilesWritten) {
  EXPECT_EQ(Drill({"--partial-only", "--max", "0.1"}), kExitFailed);
  EXPECT_EQ(Err(), "Partial vias less than 0.1 leaves no via in any file.\n");
  const auto files = DrillFiles(out.path());
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) EXPECT_EQ(bytes, CrLf({"M48", "METRIC,TZ", "%", "M30"}));
  // A design without any via is not this case.
  editor->OpenBoard(testsupport::MakeBoard(4, {}), "/b/empty.pcb");
  EXPECT_EQ(Drill({"--partial-only", "--max", "0.1"}), kExitOk);
  EXPECT_EQ(Err(), "No vias in current design.\n");
}

TEST_F(DrillCommandTest, NoPartialOnlyOverridesTheStoredChoice) {
  store.values = {{settings::keys::kPartialonly, "True"},
                  {settings::keys::kPartialmaxsize, "0.16"}};
  EXPECT_EQ(Drill({"--no-partial-only"}), kExitOk);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  // The stored choice stays for the window and later runs.
  EXPECT_EQ(store.values.at(settings::keys::kPartialonly), "True");
}

TEST_F(DrillCommandTest, SettingsNoticesAreShownButAreNotTheRunsFailure) {
  store.notice =
      "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults and will not change "
      "it.";
  store.values = {{settings::keys::kPartialonly, "maybe"}};
  EXPECT_EQ(Drill({}), kExitOk);
  EXPECT_EQ(Err(),
            "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults and will "
            "not change it.\nThe setting 'partialonly' in 'the settings store' is not True "
            "or False; Quorvane uses False.\n" +
                std::string(testsupport::kCompletedMessage) + "\n");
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
  EXPECT_TRUE(Err().ends_with("Export finished with errors. No drill file was replaced.\n"))
      << Err();
}

// The exit code follows from how the start-up and the run ended, whichever
// of their messages were boxes and which notices.
TEST_F(DrillCommandTest, NoticesAndTheNoteOnOlderFilesLeaveExitZero) {
  store.notice = "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults.";
  std::ofstream(out.path() + "/PVias7-8.drl") << "M48\r\nM30\r\n";
  EXPECT_EQ(Drill({}), kExitOk);
  EXPECT_EQ(Err(),
            "Settings file 'x' cannot be read (line 1); Quorvane runs with defaults.\n"
            "Older drill files not written by this run: PVias7-8.drl\n" +
                std::string(testsupport::kCompletedMessage) + "\n");
}

TEST_F(DrillCommandTest, AFailureTheStartUpReportedExitsOneThoughTheRunCompletes) {
  store.readFailure = Failure(1001, "Injected fault");
  store.readFailureKey = settings::keys::kFNprefix;
  EXPECT_EQ(Drill({}), kExitFailed);
  EXPECT_EQ(Err(), "Error 1001 Injected fault in function 'GetpaSetting'.\n" +
                       std::string(testsupport::kCompletedMessage) + "\n");
  EXPECT_EQ(Out(), kSummaryOut);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
}

TEST_F(DrillCommandTest, ARefusedRunExitsOneBeforeItTouchesTheEditorOrTheStore) {
  OtherRunsLock lock;
  runLock = &lock;
  EXPECT_EQ(Drill({"--prefix", "Mine"}), kExitFailed);
  EXPECT_EQ(Err(), "Another drill export is running.\n");
  lock.failure = Failure(75, "Path/File access error");
  EXPECT_EQ(Drill({"--prefix", "Mine"}), kExitFailed);
  EXPECT_EQ(Err(), "Error 75 Path/File access error.\n");

  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(store.writes.empty());
  for (const auto& [op, calls] : editor->CallCounts()) EXPECT_EQ(calls, 0) << op;
}

// A prefix the run refuses is not stored: stored first, it refused every
// later run that gave none until another was given. The last one passes the
// check made before the editor is asked (the first pair's name fits) and is
// refused by the longest pair's, "9-10", once the layers are known.
TEST_F(DrillCommandTest, ARefusedPrefixIsNotStoredAndTheNextRunTakesTheStoredOne) {
  struct Case {
    const char* name;
    std::string prefix;
    std::int32_t layers;
    const char* refusal;  // a part of what the run says
  };
  const Case cases[] = {
      {"too long", std::string(300, 'P'), 4, "1-2.drl' cannot be used (File name too long"},
      {"a separator", "sub/P", 4, "' cannot be used: file names"},
      {"too long for the last pair", std::string(255 - 7, 'P'), 10,
       "9-10.drl' cannot be used (File name too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::GeneratorOptions options;
    options.layers = c.layers;
    options.vias = 20;
    const std::string board = boards.File(std::string("board") + std::to_string(c.layers) + ".asc");
    sim::WriteBoard(sim::GenerateBoard(options), board);
    editor->OpenBoard(board);
    store.values = {{settings::keys::kFNprefix, "Kept-"}};

    EXPECT_EQ(Drill({"--prefix", c.prefix}), kExitFailed);
    EXPECT_NE(Err().find(c.refusal), std::string::npos) << Err();
    EXPECT_EQ(store.values.at(settings::keys::kFNprefix), "Kept-");
    EXPECT_TRUE(DrillFiles(out.path()).empty());

    EXPECT_EQ(Drill({}), kExitOk) << Err();
    const std::map<std::string, std::string> files = DrillFiles(out.path());
    EXPECT_EQ(files.size(), static_cast<std::size_t>(c.layers - 1));
    for (const auto& [name, bytes] : files) {
      EXPECT_TRUE(name.starts_with("Kept-")) << name;
      std::filesystem::remove(std::filesystem::path(out.path()) / name);
    }
  }
}

// A lock free to take, noting what the editor, the store and standard
// output had been given when it was taken and when it was given back.
class WatchingLock : public RunLock {
 public:
  WatchingLock(const sim::SimApplication& editor, const testsupport::MemoryStore& store,
               const std::ostringstream& out)
      : editor_(editor), store_(store), out_(out) {}
  bool TryLock() override {
    takes.push_back(Seen());
    return true;
  }
  void Unlock() override { givenBack.push_back(Seen()); }

  struct Asked {
    std::int64_t editorCalls = 0;
    std::size_t storeWrites = 0;
    std::size_t outChars = 0;
    bool operator==(const Asked&) const = default;
  };
  std::vector<Asked> takes;
  std::vector<Asked> givenBack;

 private:
  Asked Seen() const {
    Asked asked{0, store_.writes.size(), out_.str().size()};
    for (const auto& [op, calls] : editor_.CallCounts()) asked.editorCalls += calls;
    return asked;
  }
  const sim::SimApplication& editor_;
  const testsupport::MemoryStore& store_;
  const std::ostringstream& out_;
};

// The start-up reads the editor and stores --prefix only once the run holds
// the lock, which is taken once for the whole command and given back only
// once the report is out.
TEST_F(DrillCommandTest, TheStartUpAndTheReportAreInsideTheRunsOneHold) {
  WatchingLock lock(*editor, store, stdoutText);
  runLock = &lock;
  EXPECT_EQ(Drill({"--prefix", "Mine", "--json"}), kExitOk) << Err();
  ASSERT_EQ(lock.takes.size(), 1u);
  ASSERT_EQ(lock.givenBack.size(), 1u);
  EXPECT_EQ(lock.takes[0], (WatchingLock::Asked{0, 0, 0}));
  std::int64_t editorCalls = 0;
  for (const auto& [op, calls] : editor->CallCounts()) editorCalls += calls;
  ASSERT_FALSE(Out().empty());
  EXPECT_EQ(lock.givenBack[0],
            (WatchingLock::Asked{editorCalls, store.writes.size(), Out().size()}));
  EXPECT_EQ(store.values.at(settings::keys::kFNprefix), "Mine");
}

// 128 + N, whether the signal stopped the run or came once the files were
// being written and so too late to stop it.
TEST_F(DrillCommandTest, AStoppedRunExitsWith128PlusTheSignal) {
  stopSignal = [] { return 2; };
  EXPECT_EQ(Drill({}), 128 + 2);
  EXPECT_EQ(Out(), "Cancelled.\n");
  EXPECT_EQ(Err(), "");
  EXPECT_TRUE(DrillFiles(out.path()).empty());

  stopSignal = [this] { return DrillFiles(out.path()).empty() ? 0 : 15; };
  EXPECT_EQ(Drill({}), 128 + 15);
  EXPECT_EQ(Err(), std::string(testsupport::kCompletedMessage) + "\n");
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(editor->LockDepth(), 0);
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
    std::vector<std::string>{"--partial-only", "--no-partial-only"},
    std::vector<std::string>{"--attributes", "--no-attributes"},
    std::vector<std::string>{"--attributes=yes"},
    std::vector<std::string>{"--map-format", "gerber"},
    std::vector<std::string>{"--maps", "m", "--map-format", "eps"},
    std::vector<std::string>{"--units", "cm"},
    std::vector<std::string>{"--digits", "3.4"},
    std::vector<std::string>{"--units", "mm", "--digits", "2.4"},
    std::vector<std::string>{"--zeros", "leading"}));
// clang-format on

struct AttributesCase {
  const char* name;
  const char* stored;  // "x2attributes" in the store; "" for none
  std::vector<std::string> args;
  bool written;
};

class DrillAttributesTest : public DrillCommandTest,
                            public ::testing::WithParamInterface<AttributesCase> {};

TEST_P(DrillAttributesTest, FollowTheStoredChoiceUnlessAFlagSaysOtherwise) {
  const AttributesCase& c = GetParam();
  if (*c.stored) store.values[settings::keys::kX2attributes] = c.stored;
  EXPECT_EQ(Drill(c.args), kExitOk) << Err();
  const std::map<std::string, std::string> files = DrillFiles(out.path());
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(bytes.starts_with("M48\r\n; #@! TF.GenerationSoftware,Quorvane,quorvane,"), c.written)
        << name;
  }
  EXPECT_EQ(std::filesystem::exists(out.path() + "/PViasdrill.gbrjob"), c.written);
  if (!c.written) {
    EXPECT_EQ(files, testsupport::SmallBoardDrillFiles());
  }
  // A flag is for its run: the window's stored choice stays.
  if (*c.stored) {
    EXPECT_EQ(store.values.at(settings::keys::kX2attributes), c.stored);
  } else {
    EXPECT_EQ(store.values.count(settings::keys::kX2attributes), 0u);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, DrillAttributesTest, ::testing::Values(
    AttributesCase{"OffByDefault", "", {}, false},
    AttributesCase{"StoredOn", "True", {}, true},
    AttributesCase{"StoredOnFlagOff", "True", {"--no-attributes"}, false},
    AttributesCase{"StoredOffFlagOn", "False", {"--attributes"}, true},
    AttributesCase{"NoneStoredFlagOn", "", {"--attributes"}, true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct FormatCase {
  const char* name;
  // "drillunits", "drilldigits", "drillzeros" in the store; "" for none.
  const char* units;
  const char* digits;
  const char* zeros;
  std::vector<std::string> args;
  const char* header;  // what follows M48 in every file
};

class DrillFormatTest : public DrillCommandTest,
                        public ::testing::WithParamInterface<FormatCase> {};

TEST_P(DrillFormatTest, FollowsTheStoredChoiceWithTheFlagsOverIt) {
  const FormatCase& c = GetParam();
  const std::pair<const char*, const char*> stored[] = {{settings::keys::kDrillunits, c.units},
                                                        {settings::keys::kDrilldigits, c.digits},
                                                        {settings::keys::kDrillzeros, c.zeros}};
  for (const auto& [key, word] : stored) {
    if (*word) store.values[key] = word;
  }
  const auto before = store.values;
  EXPECT_EQ(Drill(c.args), kExitOk) << Err();
  const std::map<std::string, std::string> files = DrillFiles(out.path());
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(bytes.substr(0, bytes.find("%\r\n")), std::string("M48\r\n") + c.header) << name;
  }
  if (std::string(c.header) == "METRIC,TZ\r\n") {
    EXPECT_EQ(files, testsupport::SmallBoardDrillFiles());
  }
  // As --attributes, the flags are for their run.
  for (const auto& [key, word] : stored) {
    EXPECT_EQ(store.values.count(key) ? store.values.at(key) : "", before.count(key) ? word : "");
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Choices, DrillFormatTest, ::testing::Values(
    FormatCase{"DefaultWithoutStore", "", "", "", {}, "METRIC,TZ\r\n"},
    FormatCase{"StoredInch", "inch", "2.5", "trailing-omitted", {}, ";FILE_FORMAT=2:5\r\nINCH,LZ\r\n"},
    // Inches keep no millimetre digits: the unit's own first digits.
    FormatCase{"UnitsFlagOverStoredDigits", "mm", "4.3", "", {"--units", "inch"}, "INCH,TZ\r\n"},
    FormatCase{"DigitsNameTheirUnit", "", "", "", {"--digits", "2.5"}, ";FILE_FORMAT=2:5\r\nINCH,TZ\r\n"},
    FormatCase{"ZerosFlag", "mm", "4.3", "trailing-omitted", {"--zeros", "decimal-point"},
               "METRIC,TZ,0000.000\r\n"},
    FormatCase{"FlagsBackToDefault", "inch", "2.4", "decimal-point",
               {"--units", "mm", "--zeros", "leading-omitted"}, "METRIC,TZ\r\n"},
    FormatCase{"UnknownStoredWordsAreDefaults", "feet", "9.9", "none", {}, "METRIC,TZ\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
}  // namespace quorvane::cli
