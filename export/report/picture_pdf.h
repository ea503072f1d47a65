#pragma once
// A picture as a PDF page, the fifth form beside SVG, QPainter, GDI and
// Gerber: vector shapes in the picture's colours, its text in the
// document's embedded font, each symbol written once as a form and placed
// by every Use. A pixel of the picture is 0.75 point, as in CSS, so a
// picture prints at the size it has on the screen.

#include <string>

#include "export/report/pdf_document.h"
#include "export/report/picture.h"

namespace quorvane::exporting::picture {

inline constexpr double kPointsPerPixel = 0.75;
// The largest page side readers are bound to open (200 inches): a
// picture wider or higher than that at 0.75 point a pixel (the stack-up of
// a board of many layers) is drawn smaller to fit it.
inline constexpr double kLargestPage = 14400;

// The points a pixel of the picture takes on its page.
double PageScale(const Picture& picture);

// Adds the picture as the next page of the document.
void AddPicturePage(pdf::Document& document, const Picture& picture);

// A document of that one page, titled with the picture's title; isoDate
// (ISO 8601 UTC, or empty) dates it.
std::string PicturePdf(const Picture& picture, const std::string& isoDate);

}  // namespace quorvane::exporting::picture
