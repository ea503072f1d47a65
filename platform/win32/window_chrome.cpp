#include "platform/win32/window_chrome.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/text.h"

namespace quorvane::windows {

namespace {

// The program's icon is its first icon group, the one Explorer shows for
// the file; found by position, so the dialogs need not know its identifier.
BOOL CALLBACK TakeFirst(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) {
  *reinterpret_cast<LPCWSTR*>(found) = name;
  return FALSE;
}

}  // namespace

void SetProgramIcon(HWND window, HINSTANCE instance) {
  LPCWSTR name = nullptr;
  EnumResourceNamesW(instance, RT_GROUP_ICON, &TakeFirst, reinterpret_cast<LONG_PTR>(&name));
  if (!name) return;
  // Only a numbered group: a named one's text would not outlive the
  // enumeration. Shared icons are the system's to free; each size is picked
  // from the .ico's images by the system's own metrics, so a scaled display
  // gets a larger image rather than a blurred small one.
  if (!IS_INTRESOURCE(name)) return;
  const auto load = [instance, name](int widthMetric, int heightMetric) {
    return reinterpret_cast<LPARAM>(LoadImageW(instance, name, IMAGE_ICON,
                                               GetSystemMetrics(widthMetric),
                                               GetSystemMetrics(heightMetric), LR_SHARED));
  };
  SendMessageW(window, WM_SETICON, ICON_BIG, load(SM_CXICON, SM_CYICON));
  SendMessageW(window, WM_SETICON, ICON_SMALL, load(SM_CXSMICON, SM_CYSMICON));
}

void FitIntoWorkArea(HWND window, int width, int height) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT work{0, 0, width, height};
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  }
  RECT placed{};
  GetWindowRect(window, &placed);
  const int w = std::min<int>(width, work.right - work.left);
  const int h = std::min<int>(height, work.bottom - work.top);
  const int x = std::clamp<int>(placed.left, work.left, work.right - w);
  const int y = std::clamp<int>(placed.top, work.top, work.bottom - h);
  SetWindowPos(window, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND AddTooltip(HWND control, const std::string& text) {
  HWND dialog = GetParent(control);
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, nullptr, nullptr);
  if (!tip) return nullptr;
  std::wstring wide = platform::WideFromUtf8(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // The control's own window is the tool and the tooltip watches its mouse
  // messages itself, so the dialog's message loop needs nothing for it.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = wide.data();
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  return tip;
}

}  // namespace quorvane::windows
