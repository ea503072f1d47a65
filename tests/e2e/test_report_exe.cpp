// The report of a run in quorvane.exe under Wine, driven as a user would:
// Report appears after a run that wrote files, beside Run and after it in
// the tab order; its window's tree holds the report's rows (read back with
// the tree view's messages and compared with the text report it saves); a
// tool row shows its file's map; Save writes the text with the pictures
// beside it, with the drill maps as Gerber drawings by the dialog's third
// file type (the same drawings as the command line's), or the HTML report by
// its name; Escape closes it.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "mainwindow/win32/ostrel_main_ids.h"
#include "mainwindow/win32/report_window_ids.h"
#include "tests/e2e/quorvane_fixture.h"
#include "tests/e2e/window_driver.h"
#include "tests/support/win32/child_process.h"

namespace quorvane::guiwin {
namespace {

const std::wstring kReportTitle = L"Drill report - small.asc";

RECT Place(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return r;
}

// Picks the entry of the Save dialog's file type box (cmb1) with this text
// as a user's click does: the selection, then the box's notifications to the
// dialog. Wine's dialog takes the new type from CBN_SELENDOK, which a click
// sends after CBN_SELCHANGE: the selection with CBN_SELCHANGE alone saves
// by the old type.
bool ChooseFileType(HWND dialog, const std::wstring& type) {
  constexpr int kTypeBox = 0x470;
  HWND types = GetDlgItem(dialog, kTypeBox);
  if (!types) return false;
  const LRESULT count = SendMessageW(types, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    if (length == CB_ERR) continue;
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    if (text != type) continue;
    SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    for (const WORD note : {CBN_SELCHANGE, CBN_SELENDOK}) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kTypeBox, note), reinterpret_cast<LPARAM>(types));
    }
    return SendMessageW(types, CB_GETCURSEL, 0, 0) == i;
  }
  return false;
}

// The common Save dialog of the program: the file type chosen when one is
// given, the name typed, then Save.
bool SaveAs(HWND report, std::string path, const std::wstring& fileType = {}) {
  // The dialog takes the system's separator only.
  std::replace(path.begin(), path.end(), '/', '\\');
  Click(report, IDC_cmdSaveReport);
  HWND dialog = WaitForDialog(L"Save report");
  if (!dialog) return false;
  if (!fileType.empty() && !ChooseFileType(dialog, fileType)) return false;
  // The explorer-style dialog's name box (cmb13) is a combo box whose edit
  // carries the same identifier.
  HWND name = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND w, LPARAM found) -> BOOL {
        wchar_t cls[16] = {};
        GetClassNameW(w, cls, 16);
        if (GetDlgCtrlID(w) != 0x47c || lstrcmpiW(cls, L"Edit") != 0) return TRUE;
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&name));
  if (!name) return false;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(platform::WideFromUtf8(path).c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return WaitUntilGone(L"Save report");
}

// The names in folder that start with head, sorted.
std::vector<std::string> NamesStarting(const std::string& folder, const std::string& head) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(platform::PathFromUtf8(folder))) {
    const std::string name = platform::Utf8FromPath(entry.path().filename());
    if (name.rfind(head, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A Gerber drawing less its creation date line, the one line that differs
// between two runs of the same board; dates counts the lines dropped.
std::string Undated(std::string drawing, int& dates) {
  const std::string mark = "%TF.CreationDate,";
  for (std::size_t at = drawing.find(mark); at != std::string::npos; at = drawing.find(mark, at)) {
    if (at != 0 && drawing[at - 1] != '\n') {
      at += mark.size();
      continue;
    }
    const std::size_t end = drawing.find('\n', at);
    drawing.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    ++dates;
  }
  return drawing;
}

// Where two texts part, line by line: "" when they are the same bytes, or
// the first line that differs in each (a missing line is <none>).
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  std::size_t line = 1;
  while (at < a.size() && at < b.size() && a[at] == b[at]) {
    if (a[at++] == '\n') ++line;
  }
  // The texts are the same up to at, so the line starts at the same place.
  const std::size_t before = at == 0 ? std::string::npos : a.rfind('\n', at - 1);
  const std::size_t from = before == std::string::npos ? 0 : before + 1;
  auto lineAt = [from](const std::string& text) {
    if (from >= text.size()) return std::string("<none>");
    return text.substr(from, text.find('\n', from) - from);
  };
  return "line " + std::to_string(line) + ": '" + lineAt(a) + "' against '" + lineAt(b) + "'";
}

std::string FileText(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A copy of the window from the screen, for the documentation's
// screenshot; only where a display is there to copy from.
void KeepScreenshot(HWND window, const char* name) {
  wchar_t folder[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"QUORVANE_SCREENSHOTS", folder, MAX_PATH)) return;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(500);
  const RECT r = Place(window);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dc, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  BITMAPFILEHEADER file{0x4d42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(h);
  std::ofstream out(fs::path(std::wstring(folder)) / (platform::WideFromUtf8(name) + L".bmp"),
                    std::ios::binary);
  out.write(reinterpret_cast<const char*>(&file), sizeof(file));
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
  out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride) * h);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

// From the started window to its run's report window: Report is hidden
// until Run has written files, then opens the report. Both windows, or null
// from the step that failed on.
struct RunWindows {
  HWND main = nullptr;
  HWND report = nullptr;
};
RunWindows RunAndOpenReport(const std::wstring& reportTitle) {
  RunWindows windows;
  HWND main = WaitForDialog(kTitle);
  if (!main) {
    ADD_FAILURE() << "no main window";
    return windows;
  }
  windows.main = main;
  HWND reportButton = GetDlgItem(main, IDC_cmdReport);
  EXPECT_FALSE(IsWindowVisible(reportButton));
  Click(main, IDC_cmdRun);
  EXPECT_EQ(AnswerMessage(), "Completed. See the *.drl files in the design file's location.");
  if (!WaitFor([&] { return IsWindowVisible(reportButton) != FALSE; })) {
    ADD_FAILURE() << "Report did not appear after the run";
    return windows;
  }
  Click(main, IDC_cmdReport);
  windows.report = WaitForDialog(reportTitle);
  EXPECT_NE(windows.report, nullptr) << "no report window";
  return windows;
}

TEST_F(QuorvaneExe, TheReportOfARunShowsItsRowsMapsAndSaves) {
  StartEditor();
  WindowProgram program;
  const RunWindows windows = RunAndOpenReport(kReportTitle);
  HWND main = windows.main;
  HWND report = windows.report;
  ASSERT_NE(report, nullptr);
  // Report: beside Run, after it in the tab order, before Close.
  HWND run = GetDlgItem(main, IDC_cmdRun);
  HWND reportButton = GetDlgItem(main, IDC_cmdReport);
  HWND close = GetDlgItem(main, IDC_cmdClose);
  EXPECT_LE(Place(run).right, Place(reportButton).left);
  EXPECT_LE(Place(reportButton).right, Place(close).left);
  EXPECT_EQ(GetNextDlgTabItem(main, run, FALSE), reportButton);
  EXPECT_EQ(GetNextDlgTabItem(main, reportButton, FALSE), close);

  HWND tree = GetDlgItem(report, IDC_tvwReport);
  HWND pane = GetDlgItem(report, IDC_picPicture);
  EXPECT_EQ(Text(report, IDC_lblReportStatus).find(" hits in 3 files; "), 1u)
      << Text(report, IDC_lblReportStatus);
  EXPECT_EQ(Text(pane).rfind("Stack-up of small.asc: 4 layers, 3 layer pairs", 0), 0u)
      << Text(pane);

  // Save as text: the report and its pictures beside it.
  std::string text = out.File("job.txt");
  std::replace(text.begin(), text.end(), '/', '\\');
  ASSERT_TRUE(SaveAs(report, text));
  ASSERT_TRUE(WaitFor([&] {
    return Text(report, IDC_lblReportStatus) == "Saved " + text + " and 4 pictures beside it.";
  })) << Text(report, IDC_lblReportStatus);
  EXPECT_EQ(NamesStarting(out.path(), "job"),
            (std::vector<std::string>{"job-PVias1-2-map.svg", "job-PVias2-3-map.svg",
                                      "job-PVias3-4-map.svg", "job-stackup.svg", "job.txt"}));

  // Every file and tool record of the saved report is a row of the tree,
  // under Files, in the same order, with its count.
  const std::vector<TreeLine> lines = TreeLines(tree);
  ASSERT_FALSE(lines.empty());
  std::vector<std::string> sections, runLines, files, tools;
  std::vector<HTREEITEM> toolItems;
  bool inFiles = false;
  for (const TreeLine& l : lines) {
    if (l.depth == 0) {
      sections.push_back(l.text.substr(0, l.text.find("  (")));
      inFiles = l.text.rfind("Files", 0) == 0;
    } else if (sections.size() == 1 && l.depth == 1) {
      runLines.push_back(l.text);
    } else if (inFiles && l.depth == 1) {
      files.push_back(l.text);
    } else if (inFiles && l.depth == 2) {
      tools.push_back(l.text);
      toolItems.push_back(l.item);
    }
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{"Run", "Files", "Via spans", "In no file", "Totals"}));
  // The run's lines end as the report pages' Run table does.
  ASSERT_GE(runLines.size(), 2u);
  EXPECT_EQ(runLines[runLines.size() - 2],
            "Drill file format  3.3 metric, absolute, leading zeros omitted");
  EXPECT_EQ(runLines.back(), "File attributes  off");
  std::istringstream records(FileText(text));
  std::string line;
  std::size_t file = 0, tool = 0;
  while (std::getline(records, line)) {
    std::istringstream words(line);
    std::string key, pair, a, b, c, d, name;
    words >> key >> pair;
    if (key == "file") {
      words >> a >> b >> c >> d >> name;  // state, hits, crossings, tools, name
      ASSERT_LT(file, files.size());
      EXPECT_EQ(files[file].rfind(pair + "  ", 0), 0u) << files[file];
      EXPECT_NE(files[file].find("  (" + b + ")  " + name), std::string::npos) << files[file];
      ++file;
    } else if (key == "tool") {
      words >> a >> b >> c;  // number, size, hits
      ASSERT_LT(tool, tools.size());
      EXPECT_EQ(tools[tool], a + "  (" + c + ")  " + b + " mm");
      ++tool;
    }
  }
  EXPECT_EQ(file, files.size());
  EXPECT_EQ(tool, tools.size());

  // The drill map tab, then a tool row of the third file: its map.
  PostMessageW(report, WM_COMMAND, MAKEWPARAM(IDC_keyDrillMap, 1), 0);
  EXPECT_TRUE(WaitFor([&] { return Text(pane).rfind("Drill map PVias1-2.drl", 0) == 0; }))
      << Text(pane);
  ASSERT_FALSE(toolItems.empty());
  SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(toolItems.back()));
  EXPECT_TRUE(WaitFor([&] { return Text(pane).rfind("Drill map PVias3-4.drl: layers 3", 0) == 0; }))
      << Text(pane);

  // Save by an HTML name: the one page alone.
  const std::string html = out.File("job.html");
  ASSERT_TRUE(SaveAs(report, html));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(platform::PathFromUtf8(html)); }));
  EXPECT_EQ(FileText(html).rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_FALSE(fs::exists(platform::PathFromUtf8(out.File("job-stackup.html"))));

  // Escape closes the report window; the main window stays.
  PostMessageW(tree, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitUntilGone(kReportTitle));
  EXPECT_TRUE(IsWindowVisible(main));
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

// The fourth file type: the whole report as one PDF, by a name typed
// without its ending, set in the font the program carries.
TEST_F(QuorvaneExe, TheReportSavesOnePdfByTheFileType) {
  StartEditor();
  std::string typed = out.File("job");
  std::replace(typed.begin(), typed.end(), '/', '\\');
  {
    WindowProgram program;
    const RunWindows windows = RunAndOpenReport(kReportTitle);
    ASSERT_NE(windows.report, nullptr);
    ASSERT_TRUE(SaveAs(windows.report, typed, L"PDF report (*.pdf)"));
    EXPECT_TRUE(WaitFor([&] {
      return Text(windows.report, IDC_lblReportStatus) == "Saved " + typed + ".pdf.";
    })) << Text(windows.report, IDC_lblReportStatus);
    Click(windows.main, IDC_cmdClose);
    EXPECT_EQ(program.WaitForExit(), 0);
  }
  EXPECT_EQ(NamesStarting(out.path(), "job"), std::vector<std::string>{"job.pdf"});
  const std::string pdf = FileText(out.File("job.pdf"));
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n"));
  EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
  // Its tables on one page, the stack-up, three maps.
  EXPECT_NE(pdf.find("/Count 5 >>"), std::string::npos);
  EXPECT_NE(pdf.find("+DejaVuSans-Bold /Encoding /Identity-H"), std::string::npos);
}

// The third file type of the Save dialog, picked in the real common dialog:
// the maps beside the text become Gerber drawings, the very drawings the
// command line makes of the same board with the same settings.
TEST_F(QuorvaneExe, TheReportSavesGerberDrillMapsByTheFileType) {
  StartEditor();
  std::string text = out.File("job.txt");
  std::replace(text.begin(), text.end(), '/', '\\');
  {
    WindowProgram program;
    const RunWindows windows = RunAndOpenReport(kReportTitle);
    ASSERT_NE(windows.report, nullptr);
    ASSERT_TRUE(SaveAs(windows.report, text, L"Text report with Gerber drill maps (*.txt)"));
    EXPECT_TRUE(WaitFor([&] {
      return Text(windows.report, IDC_lblReportStatus) ==
             "Saved " + text + " and 4 pictures beside it.";
    })) << Text(windows.report, IDC_lblReportStatus);
    Click(windows.main, IDC_cmdClose);
    EXPECT_EQ(program.WaitForExit(), 0);
  }
  EXPECT_EQ(NamesStarting(out.path(), "job"),
            (std::vector<std::string>{"job-PVias1-2-map.gbr", "job-PVias2-3-map.gbr",
                                      "job-PVias3-4-map.gbr", "job-stackup.svg", "job.txt"}));
  const std::string report = FileText(text);
  EXPECT_EQ(report.rfind("# Quorvane drill report\n", 0), 0u) << report;
  std::size_t fileRecords = 0;
  for (std::size_t at = report.find("\nfile "); at != std::string::npos;
       at = report.find("\nfile ", at + 1)) {
    ++fileRecords;
  }
  EXPECT_EQ(fileRecords, 3u) << report;

  // The command line against the same editor, with the settings the window
  // stored, its drill files and maps in a folder of their own.
  testsupport::TempFolder cli;
  const std::string maps = cli.path() + "\\maps";
  const testsupport::Finished f = testsupport::RunProgram(
      testsupport::ThisProgramFolder() + "\\..\\bin\\quorvane-cli.exe",
      {"drill", "--folder", cli.FolderText(), "--maps", maps, "--map-format", "gerber"});
  ASSERT_EQ(f.exitCode, 0) << f.out << f.err;
  const std::vector<std::string> drawings = NamesStarting(maps, "");
  EXPECT_EQ(drawings,
            (std::vector<std::string>{"PVias1-2-map.gbr", "PVias2-3-map.gbr", "PVias3-4-map.gbr"}));
  for (const std::string& name : drawings) {
    const std::string fromWindow = FileText(out.File("job-" + name));
    const std::string fromCli = FileText(maps + "\\" + name);
    EXPECT_EQ(fromCli.rfind("G04 Drill map ", 0), 0u) << name;
    int windowDates = 0, cliDates = 0;
    EXPECT_EQ(FirstDifference(Undated(fromWindow, windowDates), Undated(fromCli, cliDates)), "")
        << name << " of the window against the command line's";
    EXPECT_EQ(windowDates, 1) << name;
    EXPECT_EQ(cliDates, 1) << name;
  }
}

// The documentation's screenshots of the report window on the example
// board; only when QUORVANE_SCREENSHOTS names a folder and a display is
// there to copy from, as in the screenshot session docs/windows.md names.
TEST_F(QuorvaneExe, ScreenshotsOfTheReportOnTheExampleBoard) {
  wchar_t source[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"QUORVANE_SCREENSHOTS", source, MAX_PATH) ||
      !GetEnvironmentVariableW(L"QUORVANE_SOURCE_DIR", source, MAX_PATH)) {
    GTEST_SKIP() << "screenshots only when asked for";
  }
  sim.Start({.board = platform::Utf8FromWide(source) + "\\examples\\example-8layer.asc",
             .camDir = out.FolderText()});
  WindowProgram program;
  const RunWindows windows = RunAndOpenReport(L"Drill report - example-8layer.asc");
  HWND main = windows.main;
  HWND report = windows.report;
  ASSERT_NE(report, nullptr);
  KeepScreenshot(report, "windows-report");
  PostMessageW(report, WM_COMMAND, MAKEWPARAM(IDC_keyDrillMap, 1), 0);
  HWND pane = GetDlgItem(report, IDC_picPicture);
  EXPECT_TRUE(WaitFor([&] { return Text(pane).rfind("Drill map PVias1-2.drl", 0) == 0; }));
  KeepScreenshot(report, "windows-report-map");
  PostMessageW(report, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntilGone(L"Drill report - example-8layer.asc"));
  Click(main, IDC_cmdClose);
  EXPECT_EQ(program.WaitForExit(), 0);
}

}  // namespace
}  // namespace quorvane::guiwin
