// quorvane.exe's windows as the system shows them, under Wine: the report
// window inside the screen's work area at 144 DPI and with the program's
// icon, an access key on every button of the main window, each Alt key of a
// dialog or menu one text's, the drill format's checked and greyed items,
// and the three number boxes aligned alike.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>

#include "mainwindow/win32/drill_format_menu.h"
#include "mainwindow/win32/ostrel_main_ids.h"
#include "mainwindow/win32/report_window.h"
#include "platform/win32/text.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"
#include "tests/e2e/window_mnemonics.h"
#include "tests/support/fake_services.h"
#include "tests/support/win32/child_process.h"
#include "viadefs/win32/frm_viasetup_ids.h"

namespace quorvane::guiwin {
namespace {

// The display's DPI for the programs started while the object lives (Wine
// reads it when a program starts), put back afterwards.
class DisplayDpi {
 public:
  explicit DisplayDpi(DWORD dpi) {
    DWORD size = sizeof saved_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &saved_,
                        &size) == ERROR_SUCCESS;
    Set(dpi);
  }
  ~DisplayDpi() {
    if (had_) {
      Set(saved_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels");
    }
  }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  static void Set(DWORD dpi) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  DWORD saved_ = 0;
  bool had_ = false;
};

HWND RunAndOpenReport(HWND main) {
  Click(main, IDC_cmdRun);
  EXPECT_EQ(AnswerMessage(), "Completed. See the *.drl files in the design file's location.");
  HWND button = GetDlgItem(main, IDC_cmdReport);
  if (!WaitFor([&] { return IsWindowVisible(button) != FALSE; })) return nullptr;
  Click(main, IDC_cmdReport);
  return WaitForDialog(L"Drill report - small.asc");
}

// Sized in dialog units, the window could be taller than the room below
// where the system put it (at 144 DPI taller than the screen): capped to
// the work area's size but left in its place, its bottom edge and its
// buttons lay off the screen. Opened over a main window lower on the
// screen, at both DPIs.
TEST_F(QuorvaneExe, TheReportWindowLiesInsideTheWorkArea) {
  StartEditor();
  for (const DWORD dpiValue : {96u, 144u}) {
    SCOPED_TRACE(dpiValue);
    const DisplayDpi dpi(dpiValue);
    WindowProgram program;
    HWND main = WaitForDialog(kTitle);
    ASSERT_NE(main, nullptr);
    SetWindowPos(main, nullptr, 120, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    HWND report = RunAndOpenReport(main);
    ASSERT_NE(report, nullptr);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(report, MONITOR_DEFAULTTONEAREST), &monitor));
    RECT placed{};
    GetWindowRect(report, &placed);
    const RECT work = monitor.rcWork;
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    EXPECT_LE(placed.right, work.right);
    EXPECT_LE(placed.bottom, work.bottom) << "work area bottom " << work.bottom;
    EXPECT_GT(placed.bottom - placed.top, (work.bottom - work.top) / 2) << "still a large window";
    Click(main, IDC_cmdClose);
    EXPECT_EQ(program.WaitForExit(), 0);
  }
}

// Its own button in the task bar (it is an application window) shows the
// program's icon, as the main window's does. Made here from quorvane.exe's
// own resources, since Wine does not carry WM_GETICON to another process.
TEST(ReportWindow, CarriesTheProgramsIcon) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
  const std::wstring program =
      platform::WideFromUtf8(testsupport::ThisProgramFolder() + "\\..\\bin\\quorvane.exe");
  HMODULE resources = LoadLibraryExW(program.c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(resources, nullptr);
  testsupport::RecordingMessages messages;
  {
    windows::ReportDialog report(resources, std::make_shared<exporting::RunRecord>(), messages,
                                 nullptr);
    ASSERT_TRUE(report.open());
    for (const WPARAM size : {ICON_SMALL, ICON_BIG}) {
      EXPECT_NE(SendMessageW(report.hwnd(), WM_GETICON, size, 0), 0) << "icon " << size;
    }
  }
  FreeLibrary(resources);
}

// Alt and a letter reach every button, the letters all different (the
// labels' included); the
// three number boxes keep their digits right-aligned alike.
TEST_F(QuorvaneExe, EveryButtonHasItsOwnAccessKeyAndTheNumberBoxesAlignAlike) {
  StartEditor();
  WindowProgram program;
  HWND main = WaitForDialog(kTitle);
  ASSERT_NE(main, nullptr);
  // The labels' keys move to their boxes; they share the letters.
  std::set<wchar_t> keys;
  for (const int id : {IDC_cmdSetVias, IDC_cmdRefresh, IDC_Label3, IDC_cmdBrowse, IDC_Label4,
                       IDC_chkPartialViasOnly, IDC_Label7, IDC_Label5, IDC_Label6, IDC_cmdRun,
                       IDC_cmdReport, IDC_cmdClose, IDC_cmdExplore}) {
    wchar_t caption[64] = {};
    GetWindowTextW(GetDlgItem(main, id), caption, 64);
    const wchar_t* mark = wcschr(caption, L'&');
    ASSERT_TRUE(mark && mark[1]) << "no access key on control " << id;
    EXPECT_TRUE(keys.insert(static_cast<wchar_t>(std::towlower(mark[1]))).second)
        << "a second '" << static_cast<char>(mark[1]) << "' on control " << id;
  }
  for (const int id : {IDC_txbStackedSizeMax, IDC_TxbOffsetX, IDC_TxbOffsetY}) {
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(main, id), GWL_STYLE) & ES_RIGHT) << id;
  }
}

INT_PTR CALLBACK Inert(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// quorvane.exe's resources, loaded into this process as data: its dialogs
// made here have menus this process can read, which Wine does not allow for
// the running program's.
class ProgramResources {
 public:
  ProgramResources()
      : module_(LoadLibraryExW(
            platform::WideFromUtf8(testsupport::ThisProgramFolder() + "\\..\\bin\\quorvane.exe")
                .c_str(),
            nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
  }
  ~ProgramResources() {
    if (module_) FreeLibrary(module_);
  }
  ProgramResources(const ProgramResources&) = delete;
  ProgramResources& operator=(const ProgramResources&) = delete;

  HMODULE module() const { return module_; }

 private:
  HMODULE module_;
};

// Each Alt key of a dialog reaches one control or menu title (the menu bar
// shares the dialog's keys), and each key of a menu one item. The dialogs
// are made here from quorvane.exe's own templates, with the menu the main
// window adds to its template, since Wine does not let another process read
// a program's menus.
TEST(ProgramDialogs, EveryAltKeyOfADialogOrMenuIsOneTextsOwn) {
  const ProgramResources resources;
  ASSERT_NE(resources.module(), nullptr);
  for (const int id : {IDD_OstrelMain, IDD_frmViasetup, IDD_dlgCheckLimits}) {
    HWND dialog = CreateDialogParamW(resources.module(), MAKEINTRESOURCEW(id), nullptr, &Inert, 0);
    ASSERT_NE(dialog, nullptr) << id;
    if (id == IDD_OstrelMain) mainwindow::AddDrillFormatMenu(GetSubMenu(GetMenu(dialog), 0));
    EXPECT_EQ(MnemonicClashes(dialog), std::vector<std::string>{}) << id;
    DestroyWindow(dialog);
  }
}

// Options > Drill file format as the main window shows a format: in each
// group the format's item checked as a radio item and no other, the digits
// of the other unit greyed. The formats follow one another on one menu, as
// the user's choices do, so each must also undo what the last one showed.
TEST(ProgramDialogs, TheDrillFormatMenuChecksTheFormatAndGreysTheOtherUnitsDigits) {
  using exporting::DrillFormat;
  using exporting::DrillUnits;
  using exporting::DrillZeros;
  struct Case {
    const char* name;
    DrillFormat format;
    UINT units, digits, zeros;  // the checked item's place in its group
    std::set<UINT> greyed;      // the greyed digits' places
  };
  // clang-format off
  const Case cases[] = {
      {"the default", {}, 0, 0, 0, {2, 3}},
      {"inches", {DrillUnits::kInches, 2, 5, DrillZeros::kDecimalPoint}, 1, 3, 2, {0, 1}},
      {"millimetres again",
       {DrillUnits::kMillimetres, 4, 3, DrillZeros::kTrailingOmitted}, 0, 1, 1, {2, 3}},
  };
  // clang-format on

  const ProgramResources resources;
  ASSERT_NE(resources.module(), nullptr);
  HWND dialog =
      CreateDialogParamW(resources.module(), MAKEINTRESOURCEW(IDD_OstrelMain), nullptr, &Inert, 0);
  ASSERT_NE(dialog, nullptr);
  mainwindow::AddDrillFormatMenu(GetSubMenu(GetMenu(dialog), 0));
  // The main window hands its menu bar, two levels above the items.
  HMENU bar = GetMenu(dialog);
  struct Group {
    const char* name;
    UINT firstId, count;
    UINT Case::*checked;
  };
  const Group groups[] = {
      {"units", mainwindow::kDrillUnitsFirstId, 2, &Case::units},
      {"digits", mainwindow::kDrillDigitsFirstId, 4, &Case::digits},
      {"zeros", mainwindow::kDrillZerosFirstId, 3, &Case::zeros},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mainwindow::ShowDrillFormat(bar, c.format);
    for (const Group& g : groups) {
      for (UINT i = 0; i < g.count; ++i) {
        SCOPED_TRACE(std::string(g.name) + " item " + std::to_string(i));
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_FTYPE;
        ASSERT_TRUE(GetMenuItemInfoW(bar, g.firstId + i, FALSE, &item));
        const bool checked = i == c.*g.checked;
        EXPECT_EQ((item.fState & MFS_CHECKED) != 0, checked);
        if (checked) {
          EXPECT_TRUE(item.fType & MFT_RADIOCHECK);
        }
        const bool greyed = g.firstId == mainwindow::kDrillDigitsFirstId && c.greyed.count(i);
        EXPECT_EQ((item.fState & MFS_GRAYED) != 0, greyed);
      }
    }
  }
  DestroyWindow(dialog);
}

}  // namespace
}  // namespace quorvane::guiwin
