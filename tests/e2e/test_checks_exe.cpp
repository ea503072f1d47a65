// The drill checks in quorvane.exe under Wine, driven by control ids as a
// user would: Options > Drill check limits... shows and stores the limits,
// Options > Check only runs without writing a file and its closing message
// names the finding, and the report window lists the finding and rings it
// on its pair's map when it is selected.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "mainwindow/win32/ostrel_main_ids.h"
#include "mainwindow/win32/report_window_ids.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"

namespace quorvane::guiwin {
namespace {

std::string ListLine(HWND list, int row) {
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
  if (length == LB_ERR) return "<none>";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return platform::Utf8FromWide(text);
}

TEST_F(QuorvaneExe, CheckOnlyRunsWithoutFilesAndTheReportRingsTheSelectedFinding) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);

  // The limits' dialog: posted, since it is modal.
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuCheckLimits, 0), 0);
  HWND limits = WaitForDialog(L"Drill check limits");
  ASSERT_NE(limits, nullptr);
  EXPECT_EQ(Text(limits, IDC_txbMinHoleSpacing), "0.15");
  EXPECT_EQ(Text(limits, IDC_txbMaxStack), "0");
  SetText(limits, IDC_txbMaxStack, "2");
  Click(limits, IDOK);
  ASSERT_TRUE(WaitUntilGone(L"Drill check limits"));
  EXPECT_TRUE(
      WaitFor([this] { return store.Read("maxstack") == std::optional<std::string>("2"); }));

  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuCheckOnly, 0), 0);
  Click(main, IDC_cmdRun);
  EXPECT_EQ(AnswerMessage(),
            "Check only: no drill file was written.\r\n1 stack deeper than 2: see the report.");
  EXPECT_TRUE(DrillFiles().empty());

  HWND reportButton = GetDlgItem(main, IDC_cmdReport);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(reportButton) != FALSE; }));
  Click(main, IDC_cmdReport);
  HWND report = WaitForDialog(L"Drill report - small.asc");
  ASSERT_NE(report, nullptr);
  HWND list = GetDlgItem(report, IDC_lstChecks);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(ListLine(list, 0), "deep-stack  PVias1-2.drl  X25400Y50800  depth 3");

  // A selection as a click makes it: the list's notification to the window.
  SendMessageW(list, LB_SETCURSEL, 0, 0);
  SendMessageW(report, WM_COMMAND, MAKEWPARAM(IDC_lstChecks, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(TabCtrl_GetCurSel(GetDlgItem(report, IDC_tabPictures)), 1);
  const std::string pane = Text(GetDlgItem(report, IDC_picPicture));
  EXPECT_EQ(pane.rfind("Drill map PVias1-2.drl", 0), 0u) << pane;
  EXPECT_NE(pane.find("; selected: deep-stack X25400Y50800"), std::string::npos) << pane;

  Click(report, IDC_cmdCloseReport);
  ASSERT_TRUE(WaitUntilGone(L"Drill report - small.asc"));
  // Check only is a choice of the moment: off again, the run writes.
  SendMessageW(main, WM_COMMAND, MAKEWPARAM(IDM_mnuCheckOnly, 0), 0);
  Click(main, IDC_cmdRun);
  EXPECT_EQ(AnswerMessage(),
            "Completed. See the *.drl files in the design file's location.\r\n"
            "1 stack deeper than 2: see the report.");
  EXPECT_EQ(DrillFiles().size(), 3u);
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace quorvane::guiwin
