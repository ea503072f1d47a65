#pragma once
// The report's pictures drawn by QPainter, for the report window and for
// PNG files. Text is drawn in DejaVu Sans (or the nearest font) at the
// picture's sizes; where the machine's font is wider than the layout's
// estimate a text may reach a little further, but it is never cut here.

#include <QImage>
#include <string>

#include "export/report/picture.h"

class QPainter;

namespace quorvane::platform {

// Draws the picture with its top left corner at the painter's origin, in
// the painter's units (one picture pixel each).
void PaintPicture(QPainter& painter, const exporting::picture::Picture& picture);

// The picture on a white image at scale times its own size.
QImage PictureImage(const exporting::picture::Picture& picture, double scale = 1);

// The picture at its own size as the bytes of a PNG file, in png. Needs a
// QGuiApplication (fonts); the command line makes one on the offscreen
// platform when a PNG is asked for. False with the reason in problem when
// the picture cannot be drawn or encoded.
bool EncodePictureAsPng(const exporting::picture::Picture& picture, std::string& png,
                        std::string& problem);

}  // namespace quorvane::platform
