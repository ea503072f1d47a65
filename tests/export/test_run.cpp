#include "export/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "settings/keys.h"
#include "sim/model/sim_application.h"
#include "tests/export/run_test_support.h"
#include "tests/support/temp_board.h"

namespace quorvane::exporting {
namespace {

using testsupport::CrLf;
using testsupport::DrillFiles;
using testsupport::FaultCase;
using testsupport::kCompletedMessage;
using testsupport::TempFolder;

constexpr const char* kNoSession = "No Layout session detected. Please check and click 'Refresh'.";

class RunTest : public testsupport::RunFixture {
 protected:
  RunTest() : sim(std::make_shared<sim::SimApplication>()) {
    sim->OpenBoard(testsupport::WriteSmallBoard(boards));
    originalUnit = sim->CurrentUnit();
    host.attach = [this] { return std::shared_ptr<host::Application>(sim); };
    host.LayoutSession = sim;
  }

  std::string DesignFolderText() const { return boards.FolderText(); }
  std::string Prompt() const {
    return "No export folder defined.\r\nClick 'Ok'  to use job file folder '" +
           DesignFolderText() + "' or Cancel.";
  }
  const std::vector<std::string>& Shown() const { return fakes.messages.shown; }

  // The editor is left as the run found it, however it ended.
  void ExpectEditorReleased() const {
    EXPECT_EQ(sim->LockDepth(), 0);
    EXPECT_EQ(sim->CurrentUnit(), originalUnit);
  }

  std::shared_ptr<sim::SimApplication> sim;
  std::int16_t originalUnit = 0;
};

struct SuccessCase {
  const char* name;
  bool partialOnly;
  const char* limit;
  const char* offsetX;
  const char* offsetY;
  std::map<std::string, std::string> files;
};

class RunSuccessTest : public RunTest, public ::testing::WithParamInterface<SuccessCase> {};

TEST_P(RunSuccessTest, WritesEveryPairsFileAndReleasesTheEditor) {
  const SuccessCase& c = GetParam();
  inputs.partialOnly = c.partialOnly;
  inputs.sizeLimit = c.limit;
  inputs.offsetX = c.offsetX;
  inputs.offsetY = c.offsetY;

  EXPECT_EQ(Run(), RunOutcome::kCompleted);

  EXPECT_EQ(DrillFiles(out.path()), c.files);
  EXPECT_EQ(Shown(), std::vector<std::string>{kCompletedMessage});
  EXPECT_EQ(view.Captions(),
            (std::vector<std::string>{
                "Connected to small.asc\r\n4 electrical layers\r\n\r\nTotal 4 vias.",
                "Processing 0 of 2.", "Processing 1 of 2.", "Processing 2 of 2.", "Completed."}));
  EXPECT_EQ(view.events.front(), "run:1");
  EXPECT_NE(
      std::find(view.events.begin(), view.events.end(), c.partialOnly ? "limit:1" : "limit:0"),
      view.events.end());
  EXPECT_EQ(fakes.store.values.at(settings::keys::kPartialmaxsize), c.limit);
  EXPECT_EQ(exportFolder, out.path() + "/");
  EXPECT_EQ(viaCount, 4);
  ExpectEditorReleased();
  EXPECT_TRUE(std::filesystem::exists(scratch.path() + "/$$$tmpvias.asc"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Inputs, RunSuccessTest, ::testing::Values(
    SuccessCase{"AllVias", false, "0", "0", "0", testsupport::SmallBoardDrillFiles()},
    SuccessCase{"PartialOnlyKeepsSizesUpToTheLimit", true, "0.2032", "0", "0", {
        {"PVias1-2.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.2032", "X-6363Y7620", "X38100Y-3175", "M30"})},
        {"PVias2-3.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X38100Y-3175", "M30"})},
        {"PVias3-4.drl", CrLf({"M48", "METRIC,TZ", "%", "M30"})}}},
    SuccessCase{"OffsetsMoveEveryHit", false, "0", "1.5", "-2", {
        {"PVias1-2.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.2032", "X-4863Y5620", "X39600Y-5175",
                               "T2C0.3048", "X26900Y48800", "M30"})},
        {"PVias2-3.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.1524", "X39600Y-5175", "T2C0.3048",
                               "X26900Y48800", "M30"})},
        {"PVias3-4.drl", CrLf({"M48", "METRIC,TZ", "%", "T1C0.3048", "X26900Y48800", "M30"})}}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(RunTest, NoEditorEndsAtOnceAndShowsRefresh) {
  host.LayoutSession.reset();
  host.attach = []() -> std::shared_ptr<host::Application> {
    throw Failure(429, "ActiveX component can't create object");
  };
  EXPECT_EQ(Run(), RunOutcome::kEnded);
  EXPECT_EQ(Shown(), std::vector<std::string>{kNoSession});
  EXPECT_EQ(view.events, std::vector<std::string>{"refresh"});
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  EXPECT_EQ(sim->CallCounts().at("Application.lockserver"), 0);
}

TEST_F(RunTest, RunsOnADesignTheSummaryHasJustDisabled) {
  sim->OpenBoard(testsupport::MakeBoard(2, {{1, 2, 10, 100, 200}, {1, 2, 10, -100, 0}}),
                 "/b/two.pcb");
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(view.events[0], "run:0");
  EXPECT_EQ(view.Captions()[1], "Processing 0 of 0.");
  EXPECT_EQ(DrillFiles(out.path()),
            (std::map<std::string, std::string>{
                {"PVias1-2.drl",
                 CrLf({"M48", "METRIC,TZ", "%", "T1C0.254", "X2540Y5080", "X-2540Y0", "M30"})}}));
  EXPECT_EQ(Shown(), std::vector<std::string>{kCompletedMessage});
}

TEST_F(RunTest, ADesignWithoutViasWritesEmptyFilesAndSaysSo) {
  sim->OpenBoard(testsupport::MakeBoard(4, {}), "/b/empty.pcb");
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  const std::string empty = CrLf({"M48", "METRIC,TZ", "%", "M30"});
  EXPECT_EQ(DrillFiles(out.path()),
            (std::map<std::string, std::string>{
                {"PVias1-2.drl", empty}, {"PVias2-3.drl", empty}, {"PVias3-4.drl", empty}}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"No vias in current design."});
  EXPECT_EQ(view.Captions().back(), "Completed.");
}

TEST_F(RunTest, APartialOnlyLimitThatKeepsNoViaSaysSo) {
  inputs.partialOnly = true;
  inputs.sizeLimit = "0.1";
  EXPECT_EQ(Run(), RunOutcome::kNothingKept);
  const std::string empty = CrLf({"M48", "METRIC,TZ", "%", "M30"});
  EXPECT_EQ(DrillFiles(out.path()),
            (std::map<std::string, std::string>{
                {"PVias1-2.drl", empty}, {"PVias2-3.drl", empty}, {"PVias3-4.drl", empty}}));
  EXPECT_EQ(Shown(),
            std::vector<std::string>{"Partial vias less than 0.1 leaves no via in any file."});
  EXPECT_EQ(view.Captions().back(), "Completed.");
  ExpectEditorReleased();
}

TEST_F(RunTest, BlindViasOfTheFirstPairOnlyStillCountAsHits) {
  sim->OpenBoard(testsupport::MakeBoard(4, {{1, 2, 10, 0, 0}}), "/b/blind.pcb");
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(Shown(), std::vector<std::string>{kCompletedMessage});
}

// A via without a drill reaches no file, and the closing message says so
// once, counting each via once however many pairs it crosses.
TEST_F(RunTest, ViasWithoutADrillAreNamedOnceInTheClosingMessage) {
  struct Case {
    std::vector<testsupport::BoardVia> vias;
    std::vector<std::string> shown;
  };
  const std::string completed = kCompletedMessage;
  const Case cases[] = {
      {{{1, 4, 10, 0, 0}, {1, 4, 0, 5, 5}, {2, 3, -1, 6, 6}, {1, 2, 0, 7, 7}},
       {completed + "\r\n3 vias have no drill size and are in no file."}},
      {{{1, 4, 10, 0, 0}, {1, 4, 0, 5, 5}},
       {completed + "\r\n1 via has no drill size and is in no file."}},
      {{{1, 4, 10, 0, 0}}, {completed}},
  };
  for (const Case& c : cases) {
    fakes.messages.shown.clear();
    sim->OpenBoard(testsupport::MakeBoard(4, c.vias), "/b/drill0.pcb");
    EXPECT_EQ(Run(), RunOutcome::kCompleted);
    EXPECT_EQ(Shown(), c.shown);
  }
  // Over a partial-only limit that keeps nothing, the closing line says it too.
  fakes.messages.shown.clear();
  sim->OpenBoard(testsupport::MakeBoard(4, {{1, 4, 10, 0, 0}, {1, 4, 0, 5, 5}}), "/b/drill0.pcb");
  inputs.partialOnly = true;
  inputs.sizeLimit = "0.1";
  EXPECT_EQ(Run(), RunOutcome::kNothingKept);
  EXPECT_EQ(Shown(),
            std::vector<std::string>{"Partial vias less than 0.1 leaves no via in any "
                                     "file.\r\n1 via has no drill size and is in no file."});
}

TEST_F(RunTest, OneLayerEndsAsAReportedFailureWithoutFiles) {
  sim->OpenBoard(testsupport::MakeBoard(1, {}), "/b/one.pcb");
  EXPECT_EQ(Run(), RunOutcome::kEnded);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].rfind("Error ", 0), 0u);
  EXPECT_TRUE(Shown()[0].ends_with(" in 'cmdRun'.")) << Shown()[0];
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  ExpectEditorReleased();
}

struct FolderCase {
  const char* name;
  bool existingFolder;  // false: the box names no folder
  const char* boxText;  // used when not existingFolder
  bool answerOk;
};

class RunFolderTest : public RunTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(RunFolderTest, AnUnusableFolderAsksForTheDesignFolder) {
  const FolderCase& c = GetParam();
  inputs.exportFolder = c.boxText;
  fakes.messages.answerOk = c.answerOk;

  const RunOutcome outcome = Run();

  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown()[0], Prompt());
  if (c.answerOk) {
    EXPECT_EQ(outcome, RunOutcome::kCompleted);
    EXPECT_EQ(Shown(), (std::vector<std::string>{Prompt(), kCompletedMessage}));
    EXPECT_NE(std::find(view.events.begin(), view.events.end(), "folder:" + DesignFolderText()),
              view.events.end());
    EXPECT_EQ(exportFolder, DesignFolderText());
    EXPECT_EQ(DrillFiles(boards.path()), testsupport::SmallBoardDrillFiles());
  } else {
    EXPECT_EQ(outcome, RunOutcome::kEnded);
    EXPECT_EQ(Shown(), std::vector<std::string>{Prompt()});
    EXPECT_TRUE(DrillFiles(boards.path()).empty());
    for (const std::string& e : view.events) EXPECT_NE(e.rfind("folder:", 0), 0u) << e;
  }
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  ExpectEditorReleased();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Answers, RunFolderTest, ::testing::Values(
    FolderCase{"EmptyOk", false, "", true},
    FolderCase{"EmptyCancel", false, "", false},
    FolderCase{"MissingOk", false, "/no/such/folder/", true},
    FolderCase{"MissingCancel", false, "/no/such/folder/", false}
#ifndef _WIN32
    // Windows refuses it outright (RunFolderTextTest).
    , FolderCase{"BlanksAreNotTrimmed", false, " ", false}
#endif
    ),
    [](const auto& info) { return info.param.name; });
// clang-format on

TEST_F(RunTest, AFolderWithoutItsSeparatorGetsOne) {
  inputs.exportFolder = out.path();
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  EXPECT_EQ(exportFolder, out.FolderText());  // the system's own separator
  EXPECT_FALSE(std::filesystem::exists(out.path() + "PVias1-2.drl"));
}

TEST_F(RunTest, NonNumericLimitEndsTheRunEvenWithTheOptionOff) {
  fakes.store.values[settings::keys::kPartialmaxsize] = "0.125";
  inputs.sizeLimit = "abc";
  EXPECT_EQ(Run(), RunOutcome::kEnded);
  EXPECT_EQ(Shown(),
            std::vector<std::string>{"The value for 'Partial vias less than' must be numeric."});
  EXPECT_EQ(fakes.store.values.at(settings::keys::kPartialmaxsize), "0.125");
  EXPECT_EQ(view.events.back(), "limit:0");
  EXPECT_TRUE(DrillFiles(out.path()).empty());
  ExpectEditorReleased();
}

TEST_F(RunTest, EmptyOffsetFailsAfterTheLimitWasStored) {
  for (const bool emptyX : {true, false}) {
    SCOPED_TRACE(emptyX ? "X empty" : "Y empty");
    fakes.messages.shown.clear();
    fakes.store.values.erase(settings::keys::kPartialmaxsize);
    inputs.sizeLimit = "0.5";
    inputs.offsetX = emptyX ? "" : "0";
    inputs.offsetY = emptyX ? "0" : "";
    EXPECT_EQ(Run(), RunOutcome::kEnded);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Error 13 Type mismatch in 'cmdRun'."});
    EXPECT_EQ(fakes.store.values.at(settings::keys::kPartialmaxsize), "0.5");
    EXPECT_TRUE(DrillFiles(out.path()).empty());
    ExpectEditorReleased();
  }
}

// One file of the earlier set cannot be replaced: the earlier set stays
// whole, instead of new files before it and old ones after it.
TEST_F(RunTest, AFileThatCannotBeReplacedLeavesTheEarlierSetWhole) {
  inputs.offsetX = "1";
  ASSERT_EQ(Run(), RunOutcome::kCompleted);
  const std::map<std::string, std::string> earlier = DrillFiles(out.path());
  std::filesystem::remove(out.path() + "/PVias2-3.drl");
  std::filesystem::create_directory(out.path() + "/PVias2-3.drl");
  fakes.messages.shown.clear();
  inputs.offsetX = "0";

  EXPECT_EQ(Run(), RunOutcome::kCompletedWithErrors);
  EXPECT_EQ(Shown(),
            (std::vector<std::string>{"WriteFiles: 75 Not a regular file (PVias2-3.drl)",
                                      "Export finished with errors. No drill file was replaced."}));
  EXPECT_EQ(view.Captions().back(), "Completed with errors.");
  std::map<std::string, std::string> left = DrillFiles(out.path());
  left.erase("PVias2-3.drl");
  EXPECT_EQ(left.at("PVias1-2.drl"), earlier.at("PVias1-2.drl"));
  EXPECT_EQ(left.at("PVias3-4.drl"), earlier.at("PVias3-4.drl"));
  EXPECT_NE(left.at("PVias1-2.drl"), testsupport::SmallBoardDrillFiles().at("PVias1-2.drl"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()),
                          std::filesystem::directory_iterator()),
            3);
  ExpectEditorReleased();
}

// A prefix whose names the system cannot take is said to be too long before
// the editor is locked: by the first pair's name and the job file's before
// the editor is asked anything, by the last pair's once the summary has read
// the layer count. Never a failure of the writing that names files as "left
// from before" that never were.
struct LongPrefixCase {
  const char* name;
  std::size_t length;
  std::int32_t layers;
  bool attributes;
};

class LongPrefix : public RunTest, public ::testing::WithParamInterface<LongPrefixCase> {};

TEST_P(LongPrefix, IsTooLongBeforeTheEditorIsLocked) {
  const LongPrefixCase& c = GetParam();
  sim->OpenBoard(testsupport::MakeBoard(c.layers, {{1, 2, 10, 0, 0}}), "/b/long.pcb");
  inputs.prefix = std::string(c.length, 'P');
  inputs.attributes = c.attributes;
  sim->ResetCallCounts();

  EXPECT_EQ(Run(), RunOutcome::kEnded);

  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(Shown()[0].starts_with("The file name '" + inputs.prefix)) << Shown()[0];
  EXPECT_NE(Shown()[0].find("' cannot be used (File name too long: at most "), std::string::npos)
      << Shown()[0];
  EXPECT_EQ(sim->CallCount("Application.lockserver"), 0);
  EXPECT_EQ(sim->CallCount("Document.unit"), 0);
  EXPECT_TRUE(out.Entries().empty());
  ExpectEditorReleased();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Prefixes, LongPrefix, ::testing::Values(
    LongPrefixCase{"ThreeHundredCharacters", 300, 4, false},
    LongPrefixCase{"OnlyTheJobFileIsTooLong", 247, 4, true},      // 254 and 259
    LongPrefixCase{"OnlyTheLastPairIsTooLong", 248, 10, false}),  // 1-2: 255, 9-10: 256
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(RunTest, UnreadViasAreReportedWithTheEditorReleased) {
  struct EditorStateAtShow : testsupport::RecordingMessages {
    explicit EditorStateAtShow(sim::SimApplication& editor) : sim(editor) {}
    void Say(Severity severity, const std::string& text) override {
      RecordingMessages::Say(severity, text);
      states.emplace_back(sim.LockDepth(), sim.CurrentUnit());
    }
    sim::SimApplication& sim;
    std::vector<std::pair<std::int32_t, std::int16_t>> states;
  } messages(*sim);
  const Services services{messages, fakes.locale, fakes.store};
  RunContext context{host, services, scratch.path() + "/", exportFolder, viaCount};
  sim->InjectFault({"Via.StartLayer", 1, 1001, "Injected fault", false});

  EXPECT_EQ(cmdRun(context, inputs, view), RunOutcome::kEnded);

  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown.front(), "Error 1001 Injected fault in function 'IsLayer'.");
  EXPECT_NE(messages.shown.back().find("No drill files were written."), std::string::npos);
  for (const auto& [lockDepth, unit] : messages.states) {
    EXPECT_EQ(lockDepth, 0);
    EXPECT_EQ(unit, originalUnit);
  }
  EXPECT_TRUE(DrillFiles(out.path()).empty());
}

class RunFaultTest : public RunTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RunFaultTest, IsReportedAndNeverLeavesTheEditorLockedOrAFileHalfWritten) {
  const FaultCase& c = GetParam();
  if (c.emptyFolder) inputs.exportFolder.clear();
  sim->InjectFault(testsupport::FaultRuleOf(c));

  Run();

  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().front(), c.firstMessage);
  EXPECT_EQ(Shown().back(), c.lastMessage);
  testsupport::ExpectNoTruncatedFile(out.path());
  testsupport::ExpectNoTruncatedFile(boards.path());
  sim->ClearFaults();
  EXPECT_EQ(sim->LockDepth(), c.lockDepth);
  EXPECT_EQ(sim->CurrentUnit(), c.leftInMillimetres ? host::units::kMillimetres : originalUnit);
}

INSTANTIATE_TEST_SUITE_P(Operations, RunFaultTest,
                         ::testing::ValuesIn(testsupport::RunFaultCases()),
                         testsupport::FaultCaseName);

struct PrefixCase {
  const char* prefix;
  const char* refusal;  // nullptr: the run writes the files under this prefix
};

class RunPrefixTest : public RunTest, public ::testing::WithParamInterface<PrefixCase> {};

// A prefix that cannot name the files is refused before the editor is even
// locked, so nothing is read and nothing written, here or elsewhere.
TEST_P(RunPrefixTest, RefusesAPrefixThatCannotNameTheFilesBeforeReadingAnything) {
  const PrefixCase& c = GetParam();
  TempFolder within;
  inputs.exportFolder = within.path() + "/out/";
  std::filesystem::create_directory(within.path() + "/out");
  inputs.prefix = c.prefix;

  const RunOutcome outcome = Run();

  if (c.refusal) {
    EXPECT_EQ(outcome, RunOutcome::kEnded);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.refusal});
    EXPECT_EQ(sim->CallCounts().at("Application.lockserver"), 0);
    EXPECT_TRUE(DrillFiles(within.path() + "/out").empty());
    EXPECT_TRUE(DrillFiles(within.path()).empty()) << "nothing beside the export folder";
  } else {
    EXPECT_EQ(outcome, RunOutcome::kCompleted) << (Shown().empty() ? "" : Shown().front());
    const auto files = DrillFiles(within.path() + "/out");
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.count(std::string(c.prefix) + "1-2.drl"), 1u);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Prefixes, RunPrefixTest, ::testing::Values(
    PrefixCase{"../up", "The prefix '../up' cannot be used: file names may not contain '/'."},
    PrefixCase{"a\\b", "The prefix 'a\\b' cannot be used: file names may not contain '\\'."},
    PrefixCase{"Job\r", "The prefix 'Job\r' cannot be used: file names may not contain control characters."},
    PrefixCase{"T\tX", "The prefix 'T\tX' cannot be used: file names may not contain control characters."},
#ifdef _WIN32
    PrefixCase{"a:b", "The prefix 'a:b' cannot be used: file names on Windows may not contain ':'."},
    PrefixCase{"Why?", "The prefix 'Why?' cannot be used: file names on Windows may not contain '?'."},
    PrefixCase{"<J>", "The prefix '<J>' cannot be used: file names on Windows may not contain '<'."},
    PrefixCase{"CON.", "The prefix 'CON.' cannot be used: file names on Windows may not be a device's name, as 'CON.1-2.drl' is (CON)."},
    PrefixCase{"lpt1.", "The prefix 'lpt1.' cannot be used: file names on Windows may not be a device's name, as 'lpt1.1-2.drl' is (LPT1)."},
    PrefixCase{"Nul .", "The prefix 'Nul .' cannot be used: file names on Windows may not be a device's name, as 'Nul .1-2.drl' is (NUL)."},
#else
    PrefixCase{"a:b", nullptr},
    PrefixCase{"CON.", nullptr},
#endif
    PrefixCase{"CON", nullptr},
    PrefixCase{"COM10.", nullptr},
    PrefixCase{"Pr\u00fcf \u20ac-", nullptr},
    PrefixCase{"..", nullptr}));
// clang-format on

TEST(FolderExists, OnlyAnExistingFolderCounts) {
  TempFolder folder;
  const std::string file = testsupport::WriteFile(folder.File("f.txt"), "x");
  EXPECT_TRUE(FolderExists(folder.path()));
  EXPECT_TRUE(FolderExists(folder.path() + "/"));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_FALSE(FolderExists(folder.path() + "/missing/"));
  EXPECT_FALSE(FolderExists(std::string("bad\0path", 8)));
}

}  // namespace
}  // namespace quorvane::exporting
