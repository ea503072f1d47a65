#include "mainwindow/qt/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "export/report/qt/picture_painter.h"

namespace quorvane::mainwindow {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetPicture(exporting::picture::Picture picture) {
  picture_ = std::move(picture);
  setAccessibleDescription(QString::fromStdString(picture_.title));
  resize(sizeHint());
  update();
}

QSize PictureView::sizeHint() const {
  return QSize(static_cast<int>(std::ceil(picture_.width)),
               static_cast<int>(std::ceil(picture_.height)));
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().base());
  painter.setClipRect(event->rect());
  platform::PaintPicture(painter, picture_);
}

}  // namespace quorvane::mainwindow
