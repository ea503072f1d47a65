#include <QGuiApplication>
#include <memory>

#include "bench/picture_renderer.h"
#include "export/report/qt/picture_painter.h"

namespace quorvane::bench {

namespace {
std::unique_ptr<QGuiApplication> app;
}  // namespace

const char* RendererName() { return "QPainter"; }

void StartRenderer(int& argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app = std::make_unique<QGuiApplication>(argc, argv);
}

void StopRenderer() { app.reset(); }

long DrawPicture(const exporting::picture::Picture& picture) {
  return platform::PictureImage(picture).width();
}

}  // namespace quorvane::bench
