// quorvane.exe under Wine, against layout-sim.exe, driven from this process
// by window and control: start-up with and without an editor, the summary,
// the registry, a run that writes the Linux build's bytes, the via setup
// dialog and Close.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "mainwindow/win32/drill_format_menu.h"
#include "mainwindow/win32/ostrel_main_ids.h"
#include "platform/file_access.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"
#include "tests/export/run_test_support.h"
#include "tests/support/com/com_sim.h"
#include "tests/support/temp_board.h"
#include "tests/support/win32/child_process.h"
#include "viadefs/win32/frm_viasetup_ids.h"

namespace quorvane::guiwin {
namespace {

namespace fs = std::filesystem;

struct ControlText {
  int id;
  const char* text;
};

// The keyboard order of form from order's first control on.
void ExpectTabOrder(HWND form, const std::vector<int>& order) {
  HWND item = GetDlgItem(form, order[0]);
  for (std::size_t i = 1; i < order.size(); ++i) {
    item = GetNextDlgTabItem(form, item, FALSE);
    EXPECT_EQ(GetDlgCtrlID(item), order[i]) << i;
  }
}

// Each label right before the box it names, as a screen reader takes it.
void ExpectLabelsBefore(HWND form, const std::vector<std::pair<int, int>>& labels) {
  for (const auto& [label, box] : labels) {
    EXPECT_EQ(GetWindow(GetDlgItem(form, box), GW_HWNDPREV), GetDlgItem(form, label)) << box;
  }
}

TEST_F(QuorvaneExe, WithoutAnEditorItSaysSoAndOpensWithItsInitialTexts) {
  WindowProgram program;
  EXPECT_EQ(AnswerMessage(), "No Layout session detected. Please check and click 'Refresh'.");
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);

  // clang-format off
  const ControlText texts[] = {
      {IDC_Frame1, "Pre-Layout - create partial via definitions before routing"},
      {IDC_cmdSetVias, "Open dialog"}, {IDC_Frame2, "Post Layout - partial via ncdrill export"},
      {IDC_Label1, ""}, {IDC_cmdRefresh, "Refresh"}, {IDC_Label3, "Export folder"},
      {IDC_txbExportFolder, ""}, {IDC_cmdBrowse, "Browse"},
      {IDC_Label4, "Filename prefix (\"prefix<start>-<end>.drl\")"}, {IDC_txbFnamePrefix, "PVias"},
      {IDC_chkPartialViasOnly, "Include Partial vias only"}, {IDC_Label7, "Partial vias less than"},
      {IDC_txbStackedSizeMax, "0"}, {IDC_Label5, "X offset"}, {IDC_TxbOffsetX, ""},
      {IDC_Label6, "Y offset"}, {IDC_TxbOffsetY, ""}, {IDC_cmdRun, "Run"}, {IDC_cmdClose, "Close"},
      {IDC_Label2, "Output: 3.3 metric, absolute, leading zeros omitted"},
      {IDC_cmdExplore, "Explore"},
  };
  // clang-format on
  for (const ControlText& c : texts) {
    EXPECT_EQ(Caption(main, c.id), c.text) << c.id;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, c.id))) << c.id;
  }
  EXPECT_EQ(SendMessageW(GetDlgItem(main, IDC_chkPartialViasOnly), BM_GETCHECK, 0, 0),
            BST_UNCHECKED);

  // The keyboard order of the form, each label right before the box it names.
  ExpectTabOrder(main, {IDC_cmdSetVias, IDC_cmdRefresh, IDC_txbExportFolder, IDC_cmdBrowse,
                        IDC_txbFnamePrefix, IDC_chkPartialViasOnly, IDC_txbStackedSizeMax,
                        IDC_TxbOffsetX, IDC_TxbOffsetY, IDC_cmdRun, IDC_cmdClose, IDC_cmdExplore});
  ExpectLabelsBefore(main, {{IDC_Label3, IDC_txbExportFolder},
                            {IDC_Label4, IDC_txbFnamePrefix},
                            {IDC_Label7, IDC_txbStackedSizeMax},
                            {IDC_Label5, IDC_TxbOffsetX},
                            {IDC_Label6, IDC_TxbOffsetY}});

  // As the Qt window: Refresh says what it does, and only Refresh has a tip.
  EXPECT_EQ(TooltipText(main, IDC_cmdRefresh), "Reconnects to Layout");
  EXPECT_EQ(TooltipText(main, IDC_cmdRun), "");

  Click(main, IDC_cmdRefresh);
  EXPECT_EQ(AnswerMessage(), "No Layout session detected.");

  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
  for (const char* key : kKeys) EXPECT_FALSE(store.Read(key).has_value()) << key;
}

TEST_F(QuorvaneExe, WithAnEditorItFillsStoresAndRunsAsTheLinuxBuild) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  EXPECT_FALSE(MessageOpen());
  EXPECT_EQ(Text(main, IDC_Label1), kSmallSummary);
  EXPECT_EQ(Text(main, IDC_txbExportFolder), out.FolderText());
  EXPECT_EQ(Text(main, IDC_TxbOffsetX), "0");
  EXPECT_EQ(store.Read("FNprefix"), "PVias");  // the shown default, on a first start

  // Text put from outside reaches the handler as typing does.
  SetText(main, IDC_txbFnamePrefix, "W\u00e4hl");
  EXPECT_EQ(store.Read("FNprefix"), "W\u00e4hl");

  Click(main, IDC_cmdRun);
  EXPECT_EQ(AnswerMessage(), "Completed. See the *.drl files in the design file's location.");
  std::map<std::string, std::string> expected;
  for (const auto& [name, bytes] : testsupport::SmallBoardDrillFiles()) {
    expected["W\u00e4hl" + name.substr(std::string("PVias").size())] = bytes;
  }
  EXPECT_EQ(DrillFiles(), expected);
  EXPECT_EQ(Text(main, IDC_Label1), "Completed.");
  // The run gives the window back once its closing message is answered.
  EXPECT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Run"; }));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_txbFnamePrefix)));
  EXPECT_EQ(sim.control().LockDepth(), 0);

  // Explore hands nothing but an existing folder to the shell.
  const std::string notAFolder = testsupport::WriteFile(out.File("tool.cmd"), "exit 3\r\n");
  SetText(main, IDC_txbExportFolder, notAFolder);
  Click(main, IDC_cmdExplore);
  EXPECT_EQ(AnswerMessage(), "Error 53 File not found in function 'cmdExplore'.");

  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(QuorvaneExe, OptionsWriteFileAttributesIsStoredAtOnceAndRuledTheRun) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  // The menu item as a click on it reaches the dialog.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuWriteAttributes, 0), 0);
  EXPECT_EQ(store.Read("x2attributes"), "True");

  Click(main, IDC_cmdRun);
  const std::string closing = AnswerMessage();
  EXPECT_NE(closing.find("Job file: PViasdrill.gbrjob"), std::string::npos) << closing;
  const std::map<std::string, std::string> files = DrillFiles();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_NE(files.at("PVias2-3.drl").find("\r\n; #@! TF.FileFunction,Plated,2,3,Buried\r\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(platform::PathFromUtf8(out.path()) / "PViasdrill.gbrjob"));
  EXPECT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Run"; }));

  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuWriteAttributes, 0), 0);
  EXPECT_EQ(store.Read("x2attributes"), "False");
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(QuorvaneExe, OptionsDrillFileFormatIsStoredNamedAndRulesTheRun) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  // Wine lets no other process read the program's menus, so the items'
  // checks and greying are read in ProgramDialogs, from the same code on a
  // menu of this process; here, what the commands do.
  const UINT inches = mainwindow::kDrillUnitsFirstId + 1;
  const UINT digits33 = mainwindow::kDrillDigitsFirstId;
  const UINT trailing = mainwindow::kDrillZerosFirstId + 1;
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(inches, 0), 0);
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(trailing, 0), 0);
  EXPECT_EQ(store.Read("drillunits"), "inch");
  EXPECT_EQ(store.Read("drilldigits"), "2.4");
  EXPECT_EQ(store.Read("drillzeros"), "trailing-omitted");
  EXPECT_EQ(Text(main, IDC_Label2), "Output: 2.4 inch, absolute, trailing zeros omitted");
  // The digits of the other unit are greyed; sent anyway, they change nothing.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(digits33, 0), 0);
  EXPECT_EQ(store.Read("drilldigits"), "2.4");
  EXPECT_EQ(Text(main, IDC_Label2), "Output: 2.4 inch, absolute, trailing zeros omitted");

  Click(main, IDC_cmdRun);
  AnswerMessage();
  const std::map<std::string, std::string> files = DrillFiles();
  ASSERT_EQ(files.size(), 3u);
  for (const auto& [name, bytes] : files) {
    EXPECT_TRUE(bytes.starts_with("M48\r\nINCH,LZ\r\n%\r\n")) << name;
  }
  EXPECT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Run"; }));
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(QuorvaneExe, TheViaSetupDialogRegeneratesSavesAndGivesTheWindowBack) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);

  Click(main, IDC_cmdSetVias);
  HWND dialog = WaitForDialog(kViaSetupTitle);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(WaitFor([main] { return !IsWindowVisible(main); }));
  EXPECT_EQ(Text(dialog, IDC_lblNote), "4 layers found.");
  // clang-format off
  const ControlText captions[] = {
      {IDC_Label4, "Prefix"}, {IDC_Label6, "Pad sizes by layer"}, {IDC_Label1, "Start"},
      {IDC_Label2, "Inner"}, {IDC_Label3, "End"}, {IDC_Label5, "Drill size"},
      {IDC_chkExcludeTopToBottom, "Exclude Top To Bottom"}, {IDC_cmdRereadLayers, "Regenerate"},
      {IDC_cmdSavetoLayout, "Save to Layout"}, {IDC_cmdClose, "Close"},
  };
  // clang-format on
  for (const ControlText& c : captions) EXPECT_EQ(Caption(dialog, c.id), c.text) << c.id;
  ExpectTabOrder(dialog, {IDC_txbPrefix, IDC_txbTop_0, IDC_txbTop_1, IDC_txbTop_2, IDC_txbTop_3,
                          IDC_chkExcludeTopToBottom, IDC_lstVias, IDC_cmdRereadLayers,
                          IDC_cmdSavetoLayout, IDC_cmdClose});
  ExpectLabelsBefore(dialog, {{IDC_Label4, IDC_txbPrefix},
                              {IDC_Label1, IDC_txbTop_0},
                              {IDC_Label2, IDC_txbTop_1},
                              {IDC_Label3, IDC_txbTop_2},
                              {IDC_Label5, IDC_txbTop_3}});
  HWND list = GetDlgItem(dialog, IDC_lstVias);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(Text(dialog, IDC_txbPrefix), "vp");
  EXPECT_EQ(Text(dialog, IDC_txbTop_0), "0");

  SetText(dialog, IDC_txbPrefix, "zz");
  SetText(dialog, IDC_txbTop_0, "0.5");
  EXPECT_EQ(store.Read("prefix"), "zz");
  EXPECT_EQ(store.Read("Startsize"), "0.5");
  Click(dialog, IDC_cmdRereadLayers);
  auto firstName = [list] {
    wchar_t name[64] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(name));
    return platform::Utf8FromWide(name);
  };
  EXPECT_TRUE(WaitFor([&] { return firstName() == "zz1-2"; })) << firstName();
  EXPECT_FALSE(IsWindowVisible(main));  // Regenerate refreshes the hidden window

  Click(dialog, IDC_cmdSavetoLayout);
  EXPECT_TRUE(WaitFor([&] { return sim.control().ViaDefinitions().size() >= 6; }));
  bool saved = false;
  for (const sim::ViaDefinitionInfo& def : sim.control().ViaDefinitions()) {
    if (def.name == "zz1-4") saved = true;
  }
  EXPECT_TRUE(saved);
  EXPECT_FALSE(MessageOpen());

  Click(dialog, IDC_cmdClose);
  EXPECT_TRUE(WaitUntilGone(kViaSetupTitle));
  EXPECT_TRUE(WaitFor([main] { return IsWindowVisible(main) != FALSE; }));

  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(QuorvaneExe, ClosingTheViaSetupDialogByItsOwnControlGivesTheWindowBack) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  for (int round = 0; round < 2; ++round) {  // and it opens again afresh
    Click(main, IDC_cmdSetVias);
    HWND dialog = WaitForDialog(kViaSetupTitle);
    ASSERT_NE(dialog, nullptr) << round;
    EXPECT_TRUE(WaitFor([main] { return !IsWindowVisible(main); })) << round;
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntilGone(kViaSetupTitle)) << round;
    EXPECT_TRUE(WaitFor([main] { return IsWindowVisible(main) != FALSE; })) << round;
  }
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

struct StopCase {
  const char* name;
  void (*stop)(HWND main);
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneExeStop : public QuorvaneExe, public ::testing::WithParamInterface<StopCase> {};

// A board whose reading through COM takes seconds, so that the run is still
// reading when the test steps in.
TEST_P(QuorvaneExeStop, ALongRunCountsLocksTheWindowAndStopsCleanly) {
  constexpr std::int32_t kVias = 1500;
  const std::int16_t unit = StartEditorOnGenerated(6, kVias);
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  HWND progress = GetDlgItem(main, IDC_runProgress);
  EXPECT_FALSE(IsWindowVisible(progress));  // only a run shows it

  Click(main, IDC_cmdRun);
  ASSERT_TRUE(WaitFor([progress] { return SendMessageW(progress, PBM_GETPOS, 0, 0) >= 50; }))
      << "the progress never reached 50";
  EXPECT_TRUE(IsWindowVisible(progress));
  EXPECT_EQ(SendMessageW(progress, PBM_GETRANGE, FALSE, 0), kVias);
  EXPECT_EQ(Caption(main, IDC_cmdRun), "Cancel");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_cmdRun)));
  for (int id : {IDC_txbFnamePrefix, IDC_cmdClose, IDC_cmdSetVias, IDC_chkPartialViasOnly}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(main, id))) << id;
  }

  GetParam().stop(main);

  EXPECT_TRUE(WaitFor([main] { return Text(main, IDC_Label1) == "Cancelled."; }))
      << Text(main, IDC_Label1);
  EXPECT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Run"; }));
  EXPECT_FALSE(MessageOpen());
  EXPECT_TRUE(DrillFiles().empty());
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), unit);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_txbFnamePrefix)));
  EXPECT_FALSE(IsWindowVisible(progress));
  EXPECT_TRUE(IsWindowVisible(main));  // a close during a run is only its Cancel

  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Stops, QuorvaneExeStop, ::testing::Values(
    StopCase{"Cancel", [](HWND main) { Click(main, IDC_cmdRun); }},
    StopCase{"ClosingTheWindow", [](HWND main) {
      PostMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    }},
    StopCase{"Escape", [](HWND main) {
      PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

// Cancel while the editor does not answer at all (busy on a call for
// seconds): the call is given up on, not waited out, and the
// unlock and unit restore queued behind it reach the editor once it answers.
TEST_F(QuorvaneExe, CancelEndsARunOnAnEditorThatDoesNotAnswer) {
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", L"normal=30000,liveness=30000");
  // One call at a time: each read queued in the busy stand-in would wait out
  // the delay after it.
  SetEnvironmentVariableW(L"QUORVANE_READS_IN_FLIGHT", L"1");
  StartEditor();
  WindowProgram program;
  SetEnvironmentVariableW(L"QUORVANE_CALL_TIMEOUTS", nullptr);
  SetEnvironmentVariableW(L"QUORVANE_READS_IN_FLIGHT", nullptr);
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  sim.control().DelayOperation("Via.StartLayer", 6000);

  Click(main, IDC_cmdRun);
  ASSERT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Cancel"; }));
  Sleep(1500);  // the run waits on its first via
  const DWORD cancelled = GetTickCount();
  Click(main, IDC_cmdRun);
  EXPECT_TRUE(WaitFor([main] { return Text(main, IDC_Label1) == "Cancelled."; }))
      << Text(main, IDC_Label1);
  const DWORD ms = GetTickCount() - cancelled;
  // The call's own limit is 30 s and the editor is busy for 6.
  EXPECT_LT(ms, 5000u) << "the run ended " << ms << " ms after Cancel";
  std::cout << "the run ended " << ms << " ms after Cancel\n";
  EXPECT_FALSE(MessageOpen());
  EXPECT_TRUE(DrillFiles().empty());

  // Answered once the busy call is over, as the queued unlock and unit are.
  sim.control().DelayOperation("Via.StartLayer", 0);
  EXPECT_TRUE(WaitFor([this] { return sim.control().LockDepth() == 0; }));
  EXPECT_EQ(sim.control().CurrentUnit(), 2);
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// Cancel while the editor is frozen outright, woken some seconds later: the
// unlock and unit restore queued behind the frozen call go through, and the
// window, idle, lets go of the editor's record at once, so that a command
// line run straight after is not refused ("Another drill export is
// running.") as it was until the window's next Refresh.
TEST_F(QuorvaneExe, AfterCancelOnAFrozenEditorACommandLineRunIsNotRefused) {
  // Enough vias that the reading still has seconds of calls to make when
  // the editor is frozen, however late the test gets there. With the small
  // board's few vias the reading was over on two cores by the time the
  // freeze came (the window showed "Processing 2 of 2."), so the freeze
  // caught the put back instead, which no Cancel ends.
  const std::int16_t unit = StartEditorOnGenerated(4, 200);
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  sim.control().DelayOperation("Via.StartLayer", 300);
  Click(main, IDC_cmdRun);
  ASSERT_TRUE(WaitFor([main] { return Caption(main, IDC_cmdRun) == "Cancel"; }));
  ASSERT_TRUE(WaitFor([this] { return sim.control().CallCount("Via.StartLayer") >= 1; }));
  sim.Freeze();
  Click(main, IDC_cmdRun);
  EXPECT_TRUE(WaitFor([main] { return Text(main, IDC_Label1) == "Cancelled."; }))
      << Text(main, IDC_Label1);
  Sleep(4000);
  const fs::path journal = platform::PathFromUtf8(home.path() + "\\editor-journal");
  std::error_code ec;
  EXPECT_FALSE(fs::is_empty(journal, ec)) << "the record went while the editor was frozen";
  sim.Thaw();
  sim.control().DelayOperation("Via.StartLayer", 0);
  EXPECT_TRUE(WaitFor([this] { return sim.control().LockDepth() == 0; }));
  EXPECT_TRUE(WaitFor([&] { return fs::is_empty(journal, ec); }, 3000))
      << "the window kept the record of an editor it has put back";

  const testsupport::Finished f =
      testsupport::RunProgram(testsupport::ThisProgramFolder() + "\\..\\bin\\quorvane-cli.exe",
                              {"drill", "--folder", out.FolderText()});
  EXPECT_EQ(f.exitCode, 0) << f.out << f.err;
  EXPECT_EQ(f.err.find("Another drill export is running."), std::string::npos) << f.err;
  EXPECT_EQ(DrillFiles().size(), 3u);
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), unit);
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace quorvane::guiwin
