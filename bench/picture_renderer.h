#pragma once
// The platform's drawing of a report picture for bench_pictures: QPainter
// into an image on Linux, GDI into a bitmap on Windows.

#include "export/report/picture.h"

namespace quorvane::bench {

// Names the renderer, e.g. "QPainter".
const char* RendererName();
// Makes whatever the renderer needs first (the Qt application for fonts).
void StartRenderer(int& argc, char** argv);
// Ends it again, before main returns.
void StopRenderer();
// Draws the picture at its own size; returns a figure of the result (its
// width) so that the drawing cannot be left out.
long DrawPicture(const exporting::picture::Picture& picture);

}  // namespace quorvane::bench
