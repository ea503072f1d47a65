#pragma once
// A picture as SVG 1.2 Tiny text: what --stackup, --maps, Save report and
// the HTML report write. Every design text is escaped; the parts keep their
// ids and titles.

#include <string>

#include "export/report/picture.h"

namespace quorvane::exporting::picture {

std::string SvgText(const Picture& picture);

// The <svg> element alone, without the XML declaration, for a page that
// holds the picture inline; idPrefix goes before every id and reference, so
// that the pictures of one page keep their parts apart.
std::string SvgElement(const Picture& picture, const std::string& idPrefix = "");

// A coordinate in pixels with at most two decimals and "." always.
std::string Px(double value);

}  // namespace quorvane::exporting::picture
