#pragma once
// Turns the report's SVG pictures into PNG files with Qt SVG. Needs a
// QGuiApplication (fonts); the command line makes one on the offscreen
// platform when a PNG is asked for.

#include <string>

namespace quorvane::platform {

// Renders at the picture's own size. False with the reason in problem when
// the text is not SVG that Qt reads or the file cannot be written.
bool WriteSvgAsPng(const std::string& svg, const std::string& path, std::string& problem);

}  // namespace quorvane::platform
