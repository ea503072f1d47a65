#include <windows.h>

#include "bench/picture_renderer.h"
#include "export/report/win32/picture_gdi.h"

namespace quorvane::bench {

const char* RendererName() { return "GDI"; }

void StartRenderer(int&, char**) {}

void StopRenderer() {}

long DrawPicture(const exporting::picture::Picture& picture) {
  HBITMAP bitmap = platform::PictureBitmap(picture, 1.0);
  if (!bitmap) return 0;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  DeleteObject(bitmap);
  return info.bmWidth;
}

}  // namespace quorvane::bench
