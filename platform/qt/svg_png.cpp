#include "platform/qt/svg_png.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

namespace quorvane::platform {

bool WriteSvgAsPng(const std::string& svg, const std::string& path, std::string& problem) {
  QSvgRenderer renderer(QByteArray::fromStdString(svg));
  if (!renderer.isValid()) {
    problem = "the picture is not valid SVG";
    return false;
  }
  const QSize size = renderer.defaultSize();
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    renderer.render(&painter);
  }
  QImageWriter writer(QString::fromStdString(path), "png");
  if (!writer.write(image)) {
    problem = writer.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace quorvane::platform
