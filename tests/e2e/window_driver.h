#pragma once
// quorvane.exe driven from the test process the way an automation tool
// drives a dialog of another program: windows found by title, controls by
// identifier, text put with WM_SETTEXT and read with WM_GETTEXT, buttons
// pressed with a posted BM_CLICK (posted, because a handler that opens a
// message box would otherwise hold the test until the box is closed).

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace quorvane::guiwin {

// Starts quorvane.exe beside this test's folder; ends it in the destructor
// if it is still running.
class WindowProgram {
 public:
  WindowProgram();
  ~WindowProgram();
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;

  // The program's exit code once it ended within timeoutMs; -1 otherwise.
  int WaitForExit(DWORD timeoutMs = 10000);

 private:
  PROCESS_INFORMATION process_{};
};

// A top-level dialog with this title, once it is visible; nullptr at the timeout.
HWND WaitForDialog(const std::wstring& title, DWORD timeoutMs = 15000);
// True once no visible dialog of this title is left.
bool WaitUntilGone(const std::wstring& title, DWORD timeoutMs = 10000);

std::string Text(HWND window);
std::string Text(HWND dialog, int id);
// The caption less its mnemonic marks.
std::string Caption(HWND dialog, int id);
void SetText(HWND dialog, int id, const std::string& text);
// The text of the tooltip the program shows for the control; empty when it
// has none. Read through the tooltip control, in the program's own memory.
std::string TooltipText(HWND dialog, int id);
void Click(HWND dialog, int id);

// The text of the next message box of the program, which is then closed
// with OK (or Cancel); empty when none came within the timeout.
std::string AnswerMessage(bool ok = true, DWORD timeoutMs = 15000);
// True while a message box of the program is open.
bool MessageOpen();

// The items of a tree view of the program, depth first, with their depth
// (0 for the top rows): read with the tree view's own messages, the text
// through a buffer in the program's memory, as an accessibility tool does.
struct TreeLine {
  int depth = 0;
  std::string text;
  HTREEITEM item = nullptr;
};
std::vector<TreeLine> TreeLines(HWND tree);

// A top-level window of the program by its title, visible or not yet.
HWND FindProgramWindow(const std::wstring& title, DWORD timeoutMs = 15000);

// Polls until check() holds or the time is up; the final check's result.
template <typename Check>
bool WaitFor(Check check, DWORD timeoutMs = 10000) {
  const DWORD start = GetTickCount();
  while (!check()) {
    if (GetTickCount() - start > timeoutMs) return check();
    Sleep(20);
  }
  return true;
}

}  // namespace quorvane::guiwin
