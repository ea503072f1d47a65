// quorvane.exe asked to end while a run is going, the ways Windows asks a
// program that has no console: WM_CLOSE from another program (taskkill
// without /F, Task Manager's End task) and the session's end (log-off,
// shut-down). The run stops as on Cancel, the editor is put back (unlocked,
// in its own unit) and no file is replaced before the process ends.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "mainwindow/win32/ostrel_main_ids.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"
#include "tests/support/temp_board.h"
#include "tests/support/win32/child_process.h"

namespace quorvane::guiwin {
namespace {

struct EndCase {
  const char* name;
  void (*end)(HWND main);
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class QuorvaneExeEnd : public QuorvaneExe, public ::testing::WithParamInterface<EndCase> {};

TEST_P(QuorvaneExeEnd, ARunStopsPutsTheEditorBackAndTheProgramEnds) {
  // A board whose reading takes seconds, so that the run is still reading
  // when the end is asked for.
  const std::int16_t unit = StartEditorOnGenerated(6, 1500);
  const std::string before = "M48\r\n; an earlier run's\r\nM30\r\n";
  testsupport::WriteFile(out.File("PVias1-2.drl"), before);

  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  HWND progress = GetDlgItem(main, IDC_runProgress);
  Click(main, IDC_cmdRun);
  ASSERT_TRUE(WaitFor([progress] { return SendMessageW(progress, PBM_GETPOS, 0, 0) >= 50; }))
      << "the progress never reached 50";
  ASSERT_GT(sim.control().LockDepth(), 0);

  GetParam().end(main);

  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_FALSE(MessageOpen());
  EXPECT_EQ(sim.control().LockDepth(), 0);
  EXPECT_EQ(sim.control().CurrentUnit(), unit);
  const std::map<std::string, std::string> files = DrillFiles();
  ASSERT_EQ(files.size(), 1u) << "a drill file was written";
  EXPECT_EQ(files.begin()->first, "PVias1-2.drl");
  EXPECT_TRUE(files.begin()->second == before) << "the earlier file was replaced";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, QuorvaneExeEnd, ::testing::Values(
    EndCase{"Taskkill", [](HWND main) {
      DWORD pid = 0;
      GetWindowThreadProcessId(main, &pid);
      const testsupport::Finished f =
          testsupport::RunProgram("taskkill.exe", {"/pid", std::to_string(pid)});
      EXPECT_EQ(f.exitCode, 0) << f.out << f.err;
    }},
    EndCase{"LogOff", [](HWND main) {
      // As the system asks: the program puts the end off until the editor
      // is back, and is then told the session goes on.
      DWORD_PTR answer = 1;
      ASSERT_NE(SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                    SMTO_ABORTIFHUNG, 5000, &answer), 0);
      EXPECT_EQ(answer, 0u) << "the log-off was not put off";
      SendMessageTimeoutW(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                          nullptr);
    }}),
    [](const auto& info) { return info.param.name; });
// clang-format on

}  // namespace
}  // namespace quorvane::guiwin
