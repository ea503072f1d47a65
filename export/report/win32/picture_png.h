#pragma once
// The report's pictures as PNG on Windows: drawn by GDI at their own size and
// encoded by the system's imaging component (WIC) into memory.

#include <string>

#include "export/report/picture.h"

namespace quorvane::platform {

// The PNG file's bytes in png; false with the reason in problem when the
// picture cannot be drawn or encoded.
bool EncodePictureAsPngGdi(const exporting::picture::Picture& picture, std::string& png,
                           std::string& problem);

}  // namespace quorvane::platform
