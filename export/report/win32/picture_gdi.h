#pragma once
// The report's pictures drawn by GDI, for the Windows report window. Text is drawn in DejaVu Sans
// where it is installed, Arial otherwise, at the picture's sizes times the scale; it is never cut
// here (the picture cut what must fit).

#include <windows.h>

#include <string>

#include "export/report/picture.h"

namespace quorvane::platform {

// Draws the picture at scale (the window's DPI over 96) with its top left
// corner at the device point origin.
void PaintPictureGdi(HDC dc, const exporting::picture::Picture& picture, double scale,
                     POINT origin = POINT{0, 0});

// The picture on a white 32-bit DIB section at scale times its own size;
// nullptr when the system cannot hold a bitmap that large. The caller owns
// it (DeleteObject).
HBITMAP PictureBitmap(const exporting::picture::Picture& picture, double scale);

}  // namespace quorvane::platform
