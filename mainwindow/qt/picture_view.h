#pragma once
// One report picture drawn by QPainter at its own size, for a scroll area:
// a stack-up of many spans is wide, and shrinking it would make it
// unreadable. Sharp at any device pixel ratio, since it is drawn, not
// scaled from an image.

#include <QWidget>

#include "export/report/picture.h"

namespace quorvane::mainwindow {

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // Shows the picture and takes its title as the accessible description.
  void SetPicture(exporting::picture::Picture picture);
  const exporting::picture::Picture& picture() const { return picture_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  exporting::picture::Picture picture_;
};

}  // namespace quorvane::mainwindow
