/*
 * Drives the windows of a separately running program on behalf of a test: starts it, finds its
 * dialogs by title, reads and sets texts, presses buttons and answers message boxes. Clicks and
 * answers are posted, so the test runs on and then polls with WaitFor until a window appears or
 * goes. Window texts travel by WM_GETTEXT and WM_SETTEXT, which the system carries across
 * processes. Tooltip and tree view requests contain pointers, so they are built in memory
 * allocated inside the program's process and the answer is copied back.
 */
#include "tests/e2e/window_driver.h"

#include <commctrl.h>

#include <stdexcept>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/window_services.h"
#include "tests/support/win32/child_process.h"

namespace quorvane::guiwin {
namespace {

// The system's class for dialogs, message boxes included; other windows with the same title are
// not matched.
constexpr const wchar_t* kDialogClass = L"#32770";

std::wstring WideText(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  // The length leaves out the terminator, which WM_GETTEXT also writes: for "Run" the length is 3,
  // the buffer holds 4, and the resize below drops the last.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// A dialog that exists but is hidden counts as absent, both when waiting for it to open and when
// waiting for it to go.
HWND VisibleDialog(const std::wstring& title) {
  HWND found = FindWindowW(kDialogClass, title.c_str());
  return found && IsWindowVisible(found) ? found : nullptr;
}

// The icon of a message box is a Static too, so the longest text is taken as the message. The
// context string must start empty; on equal lengths the first one stays.
BOOL CALLBACK LongestStatic(HWND child, LPARAM context) {
  wchar_t className[16] = {};
  GetClassNameW(child, className, 16);
  if (lstrcmpiW(className, L"Static") != 0) return TRUE;
  auto* longest = reinterpret_cast<std::wstring*>(context);
  const std::wstring text = WideText(child);
  if (text.size() > longest->size()) *longest = text;
  return TRUE;
}

struct OwnedTooltips {
  HWND owner;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTooltips(HWND window, LPARAM context) {
  auto* tooltips = reinterpret_cast<OwnedTooltips*>(context);
  wchar_t className[32] = {};
  GetClassNameW(window, className, 32);
  // Tooltips are top-level popups, not children of the dialog, so they are told apart by their
  // owner.
  if (lstrcmpiW(className, TOOLTIPS_CLASSW) == 0 && GetWindow(window, GW_OWNER) == tooltips->owner)
    tooltips->found.push_back(window);
  return TRUE;
}

}  // namespace

// Asks each tooltip window owned by the dialog in turn and stops at the first that has text for
// the control. The result is empty if none has, or if the process cannot be opened.
std::string TooltipText(HWND dialog, int id) {
  OwnedTooltips tooltips{dialog, {}};
  EnumWindows(&CollectTooltips, reinterpret_cast<LPARAM>(&tooltips));
  DWORD pid = 0;
  GetWindowThreadProcessId(dialog, &pid);
  HANDLE process =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return "";
  // The tooltip writes into the memory its own process can see: the
  // request and the text buffer are put there.
  constexpr std::size_t kChars = 256;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(TOOLINFOW) + kChars * sizeof(wchar_t),
                                MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  std::string text;
  for (HWND tip : tooltips.found) {
    // The text lies directly behind the TOOLINFOW. This address is valid in the other process only
    // and must not be dereferenced here.
    auto* remoteText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(TOOLINFOW));
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // With this flag uId is the control's window handle, not a number.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, id));
    tool.lpszText = remoteText;
    const wchar_t empty = L'\0';
    // Starts the text as empty, so a tooltip that does not know the control and writes nothing
    // reads back as no text.
    WriteProcessMemory(process, remoteText, &empty, sizeof(empty), nullptr);
    WriteProcessMemory(process, remote, &tool, sizeof(tool), nullptr);
    SendMessageW(tip, TTM_GETTEXTW, kChars, reinterpret_cast<LPARAM>(remote));
    std::wstring wide(kChars, L'\0');
    ReadProcessMemory(process, remoteText, wide.data(), kChars * sizeof(wchar_t), nullptr);
    wide.resize(wcsnlen(wide.c_str(), kChars));
    if (!wide.empty()) {
      text = platform::Utf8FromWide(wide);
      break;
    }
  }
  VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return text;
}

WindowProgram::WindowProgram() {
  // CreateProcessW may write into the command line, so it needs a modifiable string; the quotes
  // keep a path with spaces in one piece.
  std::wstring commandLine =
      L"\"" + platform::WideFromUtf8(testsupport::ThisProgramFolder() + "\\..\\bin\\quorvane.exe") +
      L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    throw std::runtime_error("quorvane.exe did not start");
  }
}

WindowProgram::~WindowProgram() {
  if (!process_.hProcess) return;
  // A zero timeout only asks whether the program still runs, as it does when a test ends early. It
  // is then ended, so that its windows do not linger into the next test.
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 5000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// Returns -1 if the program has not ended in time; it is left running and the destructor ends it.
int WindowProgram::WaitForExit(DWORD timeoutMs) {
  if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(process_.hProcess, &code);
  return static_cast<int>(code);
}

HWND WaitForDialog(const std::wstring& title, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = VisibleDialog(title)) != nullptr; }, timeoutMs);
  return found;
}

bool WaitUntilGone(const std::wstring& title, DWORD timeoutMs) {
  return WaitFor([&] { return VisibleDialog(title) == nullptr; }, timeoutMs);
}

std::string Text(HWND window) { return platform::Utf8FromWide(WideText(window)); }

std::string Text(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }

std::string Caption(HWND dialog, int id) {
  std::string plain;
  for (char c : Text(dialog, id)) {
    if (c != '&') plain += c;
  }
  return plain;
}

void SetText(HWND dialog, int id, const std::string& text) {
  const std::wstring wide = platform::WideFromUtf8(text);
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Posted because a sent click would return only after its handler, which may be waiting in a modal
// box that the test has yet to answer.
void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool MessageOpen() { return VisibleDialog(windows::kMessageTitle) != nullptr; }

// The text is read before the answer, which destroys the box. Without a box in time the result is
// empty.
std::string AnswerMessage(bool ok, DWORD timeoutMs) {
  HWND box = WaitForDialog(windows::kMessageTitle, timeoutMs);
  if (!box) return {};
  std::wstring text;
  EnumChildWindows(box, &LongestStatic, reinterpret_cast<LPARAM>(&text));
  PostMessageW(box, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
  // Waits on this very handle, not the title, as the next message may carry the same title.
  WaitFor([box] { return !IsWindow(box) || !IsWindowVisible(box); }, 5000);
  return platform::Utf8FromWide(text);
}

}  // namespace quorvane::guiwin

namespace quorvane::guiwin {
namespace {

// Memory in the process that owns a window, freed with the object.
class RemoteBuffer {
 public:
  // On failure the address stays null, which ok() reports; callers check it before using the
  // buffer.
  RemoteBuffer(HWND window, std::size_t size) : size_(size) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
    if (process_) address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool ok() const { return address_ != nullptr; }
  char* at(std::size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(std::size_t offset, const void* data, std::size_t size) const {
    return offset + size <= size_ &&
           WriteProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
  }
  bool Read(std::size_t offset, void* data, std::size_t size) const {
    return offset + size <= size_ &&
           ReadProcessMemory(process_, at(offset), data, size, nullptr) != FALSE;
  }

 private:
  std::size_t size_;
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

// Adds the rows in display order, parent before children, with siblings in the loop and children
// by recursion. One buffer serves all levels because each text is copied out before descending.
void Walk(HWND tree, const RemoteBuffer& buffer, HTREEITEM item, int depth,
          std::vector<TreeLine>& lines) {
  constexpr std::size_t kTextAt = sizeof(TVITEMW);
  constexpr int kChars = 1024;
  for (; item; item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                               reinterpret_cast<LPARAM>(item)))) {
    TVITEMW request{};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    request.pszText = reinterpret_cast<wchar_t*>(buffer.at(kTextAt));
    request.cchTextMax = kChars;
    std::wstring text(kChars, L'\0');
    if (buffer.Write(0, &request, sizeof(request)) &&
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.at(0))) &&
        buffer.Read(kTextAt, text.data(), kChars * sizeof(wchar_t))) {
      text.resize(wcsnlen(text.c_str(), kChars));
    } else {
      // A row that cannot be read is kept with empty text, so its children are still visited.
      text.clear();
    }
    lines.push_back({depth, platform::Utf8FromWide(text), item});
    Walk(tree, buffer,
         reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
         depth + 1, lines);
  }
}

}  // namespace

std::vector<TreeLine> TreeLines(HWND tree) {
  std::vector<TreeLine> lines;
  // The size must cover the request plus the kChars characters that Walk reads behind it.
  const RemoteBuffer buffer(tree, sizeof(TVITEMW) + 1024 * sizeof(wchar_t));
  if (!buffer.ok()) return lines;
  Walk(tree, buffer, reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)),
       0, lines);
  return lines;
}

// Unlike WaitForDialog, accepts a window of any class, even a hidden one.
HWND FindProgramWindow(const std::wstring& title, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindWindowW(nullptr, title.c_str())) != nullptr; }, timeoutMs);
  return found;
}

}  // namespace quorvane::guiwin
