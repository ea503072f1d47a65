// The drill run and the via definition import through the COM client against
// layout-sim.exe: the same code as quorvane-cli.exe, the same files as the
// Linux build writes, and the same messages when the editor fails or goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "export/run.h"
#include "platform/com/editor.h"
#include "platform/file_access.h"
#include "sim/model/sim_application.h"
#include "tests/export/drill_cases.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "viadefs/via_file.h"

namespace quorvane::exporting {
namespace {

namespace fs = std::filesystem;
using testsupport::ComSimProcess;

constexpr const char* kNoSession = "No Layout session detected. Please check and click 'Refresh'.";
constexpr const char* kGoneInRun =
    "Error 462 The remote server machine does not exist or is unavailable in 'cmdRun'.";

// A view that can act at a caption, as a user (or a crash) acts while the
// run waits between two calls.
class HookedView : public testsupport::RecordingView {
 public:
  void SetStatusCaption(const std::string& caption) override {
    RecordingView::SetStatusCaption(caption);
    if (onCaption) onCaption(caption);
  }
  std::function<void(const std::string&)> onCaption;
};

// The one-run-at-a-time lock, held or not.
class CountingRunLock : public RunLock {
 public:
  bool TryLock() override {
    ++held;
    return true;
  }
  void Unlock() override { --held; }
  int held = 0;
};

class ComRunTest : public testsupport::RunFixture {
 protected:
  ComRunTest() {
    host.attach = [] { return platform::AttachComEditor(); };
  }

  RunOutcome RunWith(exporting::RunView& v) {
    exporting::RunContext context{host,         fakes.services, scratch.FolderText(),
                                  exportFolder, viaCount,       &runLock};
    return exporting::cmdRun(context, inputs, v);
  }
  RunOutcome Run() { return RunWith(view); }

  CountingRunLock runLock;

  void ExpectEditorReleased(std::int16_t unit) {
    EXPECT_EQ(sim.control().LockDepth(), 0);
    EXPECT_EQ(sim.control().CurrentUnit(), unit);
  }

  ComSimProcess sim;
};

class ComDrillCaseTest : public ComRunTest,
                         public ::testing::WithParamInterface<testsupport::DrillCase> {};

TEST_P(ComDrillCaseTest, WritesTheLinuxBuildsFilesByteForByte) {
  const testsupport::DrillCase& c = GetParam();
  const std::string board = boards.File(std::string(c.name) + ".asc");
  testsupport::WriteCaseBoard(c, board);
  sim.Start({.board = board});
  inputs.exportFolder = out.FolderText();
  inputs.partialOnly = c.partialOnly;
  inputs.sizeLimit = c.sizeLimit;
  inputs.offsetX = c.offsetX;
  inputs.offsetY = c.offsetY;

  EXPECT_EQ(Run(), RunOutcome::kCompleted) << fakes.messages.shown.back();

  const char* source = std::getenv("QUORVANE_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const fs::path expected =
      platform::PathFromUtf8(source) / "tests" / "export" / "expected" / c.name;
  ASSERT_TRUE(fs::is_directory(expected)) << expected.string();
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::ExpectedDrillFiles(expected));
  ExpectEditorReleased(host::units::kMils);
  EXPECT_EQ(testsupport::SettledHandleCount(sim.control(), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, ComDrillCaseTest, ::testing::ValuesIn(testsupport::DrillCases()),
                         [](const auto& info) { return testsupport::DrillCaseName(info.param); });

class ComSmallBoardRunTest : public ComRunTest {
 protected:
  void StartSmall() { sim.Start({.board = testsupport::WriteSmallBoard(boards)}); }
};

TEST_F(ComSmallBoardRunTest, NonAsciiFoldersAndPrefixReachTheDiskIntact) {
  testsupport::TempFolder designs(" Prüfung €");
  sim.Start({.board = testsupport::WriteSmallBoard(designs, "Prüfung €.asc")});
  testsupport::TempFolder scratchHere(" Prüfung €");
  inputs.prefix = "Prüfung €";  // the run names its files from its own prefix
  inputs.exportFolder.clear();  // falls back to the design's folder, read from the editor
  fakes.messages.answerOk = true;

  exporting::RunContext context{host, fakes.services, scratchHere.FolderText(), exportFolder,
                                viaCount};
  EXPECT_EQ(exporting::cmdRun(context, inputs, view), RunOutcome::kCompleted)
      << fakes.messages.shown.back();
  EXPECT_EQ(exportFolder, designs.FolderText());
  std::map<std::string, std::string> want;
  for (const auto& [name, bytes] : testsupport::SmallBoardDrillFiles()) {
    want["Prüfung €" + name.substr(5)] = bytes;
  }
  std::map<std::string, std::string> written;
  for (const auto& entry : fs::directory_iterator(platform::PathFromUtf8(designs.path()))) {
    if (entry.path().extension() != ".drl") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    written[platform::Utf8FromPath(entry.path().filename())] = bytes.str();
  }
  EXPECT_EQ(written, want);
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(scratchHere.File("$$$tmpvias.asc"))));
}

TEST_F(ComSmallBoardRunTest, NoEditorEndsAtOnceAndShowsRefresh) {
  EXPECT_EQ(Run(), RunOutcome::kEnded);
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kNoSession});
  EXPECT_NE(std::find(view.events.begin(), view.events.end(), "refresh"), view.events.end());
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
}

TEST_F(ComSmallBoardRunTest, AnEditorKilledBetweenTwoCallsEndsTheRunWith462AndNoFile) {
  StartSmall();
  HookedView hooked;
  hooked.onCaption = [&](const std::string& caption) {
    if (caption == "Processing 0 of 2.") sim.Kill();
  };
  EXPECT_EQ(RunWith(hooked), RunOutcome::kEnded);
  EXPECT_EQ(fakes.messages.shown, std::vector<std::string>{kGoneInRun});
  EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
  EXPECT_EQ(runLock.held, 0);

  // The dead session is replaced by the next run once an editor runs again.
  StartSmall();
  fakes.messages.shown.clear();
  EXPECT_EQ(Run(), RunOutcome::kCompleted);
  EXPECT_EQ(testsupport::DrillFiles(out.path()), testsupport::SmallBoardDrillFiles());
  ExpectEditorReleased(host::units::kMils);
}

TEST_F(ComSmallBoardRunTest, AnEditorEndingDuringACallEndsTheRunWith462AndNoFile) {
  for (const char* operation : {"Via.PositionX", "Document.SetUnit", "Document.ExportASCII"}) {
    SCOPED_TRACE(operation);
    StartSmall();
    fakes.messages.shown.clear();
    host.LayoutSession.reset();
    sim.control().InjectFault({operation, 0, 1, "unseen", true});
    EXPECT_EQ(Run(), RunOutcome::kEnded);
    ASSERT_FALSE(fakes.messages.shown.empty());
    if (std::string(operation) == "Document.ExportASCII") {
      // The read-back reports it in its own words and the run then stops.
      EXPECT_EQ(fakes.messages.shown.front(),
                "Error 462 The remote server machine does not exist or is unavailable in "
                "function 'ReadViaTypes'.");
    } else if (std::string(operation) == "Via.PositionX") {
      // The via reading counts what it could not read and writes nothing.
      EXPECT_NE(fakes.messages.shown.front().find("Error 462 "), std::string::npos)
          << fakes.messages.shown.front();
      EXPECT_EQ(fakes.messages.shown.back(),
                "4 of 4 vias could not be read. No drill files were written.");
    } else {
      EXPECT_EQ(fakes.messages.shown.back(), kGoneInRun);
    }
    EXPECT_TRUE(testsupport::DrillFiles(out.path()).empty());
    EXPECT_EQ(runLock.held, 0);
    EXPECT_FALSE(sim.running());
  }
}

class ComRunFaultTest : public ComSmallBoardRunTest,
                        public ::testing::WithParamInterface<testsupport::FaultCase> {};

TEST_P(ComRunFaultTest, ReportsAsOnLinuxAndLeavesTheEditorAsItWas) {
  const testsupport::FaultCase& c = GetParam();
  StartSmall();
  const std::int16_t unit = sim.control().CurrentUnit();
  host.LayoutSession = platform::AttachComEditor();
  if (c.emptyFolder) inputs.exportFolder.clear();
  sim.control().InjectFault(testsupport::FaultRuleOf(c));

  Run();

  testsupport::ExpectFaultReported(c, fakes.messages.shown, out.path(), boards.path());
  EXPECT_EQ(runLock.held, 0);
  testsupport::ExpectEditorLeftAsTheCaseSays(c, sim.control(), unit);
}

INSTANTIATE_TEST_SUITE_P(Operations, ComRunFaultTest,
                         ::testing::ValuesIn(testsupport::RunFaultCases()),
                         testsupport::FaultCaseName);

TEST_F(ComSmallBoardRunTest, ImportedViaDefinitionsMatchTheInProcessEditors) {
  const std::string board = testsupport::WriteEmptyFourLayerBoard(boards);
  sim.Start({.board = board});
  const std::vector<viadefs::ViaDef> defs = {
      {"vp1-2", "0.2", 1, 2, "0.4", "0.4", "0.45"},
      {"vp2-4", "0.25", 2, 4, "0.5", "0.4", "0.5"},
  };
  viadefs::WriteViasToLayout(host, defs, scratch.FolderText(), fakes.services);
  EXPECT_TRUE(fakes.messages.shown.empty()) << fakes.messages.shown.front();

  auto local = std::make_shared<sim::SimApplication>();
  local->OpenBoard(board);
  host::HostState localHost;
  localHost.attach = [local] { return std::shared_ptr<host::Application>(local); };
  testsupport::TempFolder localScratch;
  viadefs::WriteViasToLayout(localHost, defs, localScratch.FolderText(), fakes.services);

  const std::vector<sim::ViaDefinitionInfo> got = sim.control().ViaDefinitions();
  const std::vector<sim::ViaDefinitionInfo> want = local->ViaDefinitions();
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(got.size(), 2u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].drillMillimetres, want[i].drillMillimetres);
    EXPECT_EQ(got[i].startLayer, want[i].startLayer);
    EXPECT_EQ(got[i].endLayer, want[i].endLayer);
    EXPECT_EQ(got[i].stackLines, want[i].stackLines);
  }
}

}  // namespace
}  // namespace quorvane::exporting
