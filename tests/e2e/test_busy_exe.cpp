// quorvane.exe against a busy layout-sim.exe (it refuses every call for a
// while, as an editor with a dialog open does): each place that waits for it
// says so in the line the user looks at, and takes its text back once the
// editor answers.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/busy_wait.h"
#include "mainwindow/win32/ostrel_main_ids.h"
#include "platform/win32/text.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"
#include "viadefs/win32/frm_viasetup_ids.h"

namespace quorvane::guiwin {
namespace {

// Read without a message to the program, whose thread the wait holds: the
// text as the system keeps it for the control.
std::string HeldText(HWND dialog, int id) {
  wchar_t text[512] = {};
  InternalGetWindowText(GetDlgItem(dialog, id), text, 512);
  return platform::Utf8FromWide(text);
}

constexpr DWORD kBusyMs = 3500;

TEST_F(QuorvaneExe, TheViaSetupSaysItWaitsForABusyEditorAndGoesOn) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(Text(main, IDC_Label1), kSmallSummary);

  {
    SCOPED_TRACE("the dialog loads before it is shown: the main window says it");
    sim.control().SetBusy(kBusyMs, "retrylater");
    Click(main, IDC_cmdSetVias);
    EXPECT_TRUE(
        WaitFor([main] { return HeldText(main, IDC_Label1) == host::kBusyNoticeText; }, kBusyMs))
        << HeldText(main, IDC_Label1);
  }
  HWND dialog = WaitForDialog(kViaSetupTitle);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Text(dialog, IDC_lblNote), "4 layers found.");
  EXPECT_EQ(HeldText(main, IDC_Label1), kSmallSummary);

  {
    SCOPED_TRACE("Save to Layout says it in the dialog's note line");
    sim.control().SetBusy(kBusyMs, "retrylater");
    Click(dialog, IDC_cmdSavetoLayout);
    EXPECT_TRUE(WaitFor([dialog] { return HeldText(dialog, IDC_lblNote) == host::kBusyNoticeText; },
                        kBusyMs))
        << HeldText(dialog, IDC_lblNote);
    EXPECT_TRUE(WaitFor([this] { return sim.control().ViaDefinitions().size() >= 6; }));
    EXPECT_TRUE(WaitFor([dialog] { return HeldText(dialog, IDC_lblNote) == "4 layers found."; }))
        << HeldText(dialog, IDC_lblNote);
  }
  EXPECT_FALSE(MessageOpen());
  EXPECT_GT(sim.control().RefusedCount(), 0);

  Click(dialog, IDC_cmdClose);
  EXPECT_TRUE(WaitUntilGone(kViaSetupTitle));
  EXPECT_TRUE(WaitFor([main] { return IsWindowVisible(main) != FALSE; }));
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace quorvane::guiwin
