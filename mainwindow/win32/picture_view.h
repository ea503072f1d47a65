#pragma once
// The window class "QuorvanePicture": one report picture drawn by GDI at the
// window's DPI, scrolled by its bars, the arrow and page keys and the wheel.
// The picture is drawn once into a bitmap and copied on every paint, so
// scrolling a map of many hits stays smooth. Its window text is the
// picture's title, which screen readers and tests read.

#include <windows.h>

#include "export/report/picture.h"

namespace quorvane::windows {

inline constexpr const wchar_t* kPictureClass = L"QuorvanePicture";

// Registers the class once per process.
void RegisterPicturePane(HINSTANCE instance);

// Shows picture (which must outlive the pane or the next call) from its top
// left corner.
void SetPanePicture(HWND pane, const exporting::picture::Picture* picture);

}  // namespace quorvane::windows
