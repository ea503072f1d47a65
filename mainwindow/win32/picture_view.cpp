/*
 * Keeps one Pane record per window, which holds the borrowed picture, its rendered bitmap and the
 * scroll position. SetPanePicture stores a picture, Redraw renders it at the window's DPI, and
 * UpdateBars fits the scroll position and the bars to the new size; that order matters, since the
 * bars are computed from the size Redraw leaves. Bars, keys and wheel work out a new position and
 * hand it to ScrollTo, which limits it and asks for a repaint. Paint then copies the visible part.
 */
#include "mainwindow/win32/picture_view.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "export/report/win32/picture_gdi.h"
#include "platform/win32/text.h"

// Newer than the Windows 7 headers the build targets.
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

namespace quorvane::windows {
namespace {

// Device pixels one arrow key, one scroll bar arrow or one wheel notch moves
// the picture.
constexpr int kScrollStep = 40;

// Created in WM_NCCREATE and deleted in WM_NCDESTROY, so it lives as long as its window. It owns
// the bitmap but not the picture. A picture without a bitmap is a valid state, which Paint handles
// by drawing directly.
struct Pane {
  const exporting::picture::Picture* picture = nullptr;
  HBITMAP bitmap = nullptr;
  double scale = 1;  // of the bitmap
  int width = 0;     // of the drawn picture, device pixels
  int height = 0;
  int x = 0;  // scrolled to
  int y = 0;
};

// The pointer sits in the window's extra bytes, reserved by RegisterPicturePane. It is null before
// WM_NCCREATE and after WM_NCDESTROY, so callers test it.
Pane* PaneOf(HWND window) { return reinterpret_cast<Pane*>(GetWindowLongPtrW(window, 0)); }

// The window's DPI over 96: per monitor where the system can tell.
double ScaleOf(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  // Looked up at run time because Windows 7 has no such function, and linking to it would keep the
  // program from starting there. The static keeps the result for later calls.
  static const auto dpiForWindow = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = dpiForWindow ? dpiForWindow(window) : 0;
  // Without the function, or when it gives 0, the device context's DPI is used. A value of 144
  // makes the scale 144 / 96 = 1.5.
  if (dpi == 0) {
    HDC dc = GetDC(window);
    dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
    ReleaseDC(window, dc);
  }
  return dpi > 0 ? dpi / 96.0 : 1.0;
}

void Drop(Pane& pane) {
  if (pane.bitmap) DeleteObject(pane.bitmap);
  // Cleared so that a second Drop does not delete the same handle again.
  pane.bitmap = nullptr;
}

// Leaves the scroll position alone, so UpdateBars has to follow: a smaller picture may put the old
// position out of range.
void Redraw(HWND window, Pane& pane) {
  Drop(pane);
  pane.scale = ScaleOf(window);
  pane.width = pane.height = 0;
  if (pane.picture) {
    // Rounded up so that a fraction of a pixel at the edge still counts: a width of 333 at scale
    // 1.25 is 416.25 and becomes 417.
    pane.width = static_cast<int>(std::ceil(pane.picture->width * pane.scale));
    pane.height = static_cast<int>(std::ceil(pane.picture->height * pane.scale));
    pane.bitmap = platform::PictureBitmap(*pane.picture, pane.scale);
  }
}

void UpdateBars(HWND window, Pane& pane) {
  RECT client;
  GetClientRect(window, &client);
  const int pageX = client.right - client.left;
  const int pageY = client.bottom - client.top;
  // The furthest position still fills the window: a picture 1000 wide in a page of 300 stops at
  // 700. A picture smaller than the page gives a limit of 0.
  pane.x = std::clamp(pane.x, 0, std::max(0, pane.width - pageX));
  pane.y = std::clamp(pane.y, 0, std::max(0, pane.height - pageY));
  SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  // The bar's range includes its last value, hence the minus one. With 0 to 999 and a page of 300
  // the thumb ends at 999 - 300 + 1 = 700, the same limit as the clamp above.
  info.nMax = std::max(0, pane.width - 1);
  info.nPage = static_cast<UINT>(pageX);
  info.nPos = pane.x;
  SetScrollInfo(window, SB_HORZ, &info, TRUE);
  info.nMax = std::max(0, pane.height - 1);
  info.nPage = static_cast<UINT>(pageY);
  info.nPos = pane.y;
  SetScrollInfo(window, SB_VERT, &info, TRUE);
}

// Takes positions outside the picture too, since UpdateBars brings them into range; callers can
// add or subtract a step without checking.
void ScrollTo(HWND window, Pane& pane, int x, int y) {
  pane.x = x;
  pane.y = y;
  UpdateBars(window, pane);
  InvalidateRect(window, nullptr, FALSE);
}

// The result is not limited here; ScrollTo does that. An unknown code, such as the end of a
// scroll, returns the present position.
int BarTarget(HWND window, int bar, WPARAM wParam, int now, int line) {
  SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, bar, &info);
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      return now - line;
    case SB_LINEDOWN:
      return now + line;
    case SB_PAGEUP:
      return now - static_cast<int>(info.nPage);
    case SB_PAGEDOWN:
      return now + static_cast<int>(info.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // Read from the bar because the message itself carries only 16 bits of the position, too few
      // for a very tall picture.
      return info.nTrackPos;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return info.nMax;
    default:
      return now;
  }
}

void Paint(HWND window, Pane& pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  if (pane.picture && !pane.bitmap) {
    // Too large for one bitmap: drawn straight, clipped to the window.
    platform::PaintPictureGdi(dc, *pane.picture, pane.scale, POINT{-pane.x, -pane.y});
  } else if (pane.bitmap) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, pane.bitmap);
    // Copies no more than the picture has: a picture 300 wide in a window of 500 fills 300
    // columns, and the rest keeps the background filled above.
    BitBlt(dc, 0, 0, std::min<int>(client.right, pane.width - pane.x),
           std::min<int>(client.bottom, pane.height - pane.y), source, pane.x, pane.y, SRCCOPY);
    // The old bitmap goes back first, because pane.bitmap could not be deleted later while still
    // selected into a device context.
    SelectObject(source, old);
    DeleteDC(source);
  }
  if (GetFocus() == window) {
    RECT focus = client;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
  EndPaint(window, &ps);
}

LRESULT CALLBACK PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Pane* pane = PaneOf(window);
  switch (message) {
    case WM_NCCREATE:
      // Goes on to DefWindowProcW, whose result lets the creation continue and which also stores
      // the initial window text.
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(new Pane));
      break;
    case WM_NCDESTROY:
      if (pane) {
        Drop(*pane);
        delete pane;
        SetWindowLongPtrW(window, 0, 0);
      }
      break;
    case WM_SIZE:
      if (pane) UpdateBars(window, *pane);
      return 0;
    case WM_DPICHANGED_AFTERPARENT:
    case WM_SETTINGCHANGE:
      if (pane) {
        Redraw(window, *pane);
        UpdateBars(window, *pane);
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, since Paint fills it itself; erasing here as well would
      // flicker on each scroll.
      return 1;
    case WM_PAINT:
      if (pane) Paint(window, *pane);
      return 0;
    case WM_HSCROLL:
      if (pane)
        ScrollTo(window, *pane, BarTarget(window, SB_HORZ, wParam, pane->x, kScrollStep), pane->y);
      return 0;
    case WM_VSCROLL:
      if (pane)
        ScrollTo(window, *pane, pane->x, BarTarget(window, SB_VERT, wParam, pane->y, kScrollStep));
      return 0;
    case WM_MOUSEWHEEL:
      if (pane) {
        // Turning the wheel forward gives a positive delta and must move up, hence the sign.
        // Multiplying before dividing keeps part notches: a delta of 30 gives -30 * 40 / 120 =
        // -10, where dividing first would give 0.
        const int step = -GET_WHEEL_DELTA_WPARAM(wParam) * kScrollStep / WHEEL_DELTA;
        if (GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) {
          ScrollTo(window, *pane, pane->x + step, pane->y);
        } else {
          ScrollTo(window, *pane, pane->x, pane->y + step);
        }
      }
      return 0;
    case WM_GETDLGCODE:
      // The arrows scroll the picture; Tab still leaves it.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (pane) {
        RECT client;
        GetClientRect(window, &client);
        switch (wParam) {
          case VK_LEFT:
            ScrollTo(window, *pane, pane->x - kScrollStep, pane->y);
            return 0;
          case VK_RIGHT:
            ScrollTo(window, *pane, pane->x + kScrollStep, pane->y);
            return 0;
          case VK_UP:
            ScrollTo(window, *pane, pane->x, pane->y - kScrollStep);
            return 0;
          case VK_DOWN:
            ScrollTo(window, *pane, pane->x, pane->y + kScrollStep);
            return 0;
          case VK_PRIOR:
            ScrollTo(window, *pane, pane->x, pane->y - client.bottom);
            return 0;
          case VK_NEXT:
            ScrollTo(window, *pane, pane->x, pane->y + client.bottom);
            return 0;
          case VK_HOME:
            ScrollTo(window, *pane, 0, 0);
            return 0;
          case VK_END:
            // Deliberately past the end; the clamp in UpdateBars turns it into the last full page,
            // 700 for a picture 1000 high in a window of 300.
            ScrollTo(window, *pane, pane->width, pane->height);
            return 0;
          default:
            break;
        }
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus rectangle is part of Paint, so gaining or losing the focus needs a repaint.
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void RegisterPicturePane(HINSTANCE instance) {
  WNDCLASSEXW c{};
  if (GetClassInfoExW(instance, kPictureClass, &c)) return;
  c.cbSize = sizeof(c);
  // A new size repaints the whole window; otherwise the old focus rectangle would stay inside the
  // enlarged area.
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = PaneProc;
  // Room for the one pointer that PaneOf reads at offset 0.
  c.cbWndExtra = sizeof(Pane*);
  c.hInstance = instance;
  c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  c.lpszClassName = kPictureClass;
  RegisterClassExW(&c);
}

// Null empties the pane. The same address may be passed again after its contents changed, because
// the bitmap is rendered anew on each call. The pointer is kept for later DPI changes and for
// direct drawing, so the picture has to stay alive after the call.
void SetPanePicture(HWND pane, const exporting::picture::Picture* picture) {
  Pane* state = PaneOf(pane);
  if (!state) return;
  state->picture = picture;
  state->x = state->y = 0;
  SetWindowTextW(pane, picture ? platform::WideFromUtf8(picture->title).c_str() : L"");
  Redraw(pane, *state);
  UpdateBars(pane, *state);
  InvalidateRect(pane, nullptr, FALSE);
}

}  // namespace quorvane::windows
