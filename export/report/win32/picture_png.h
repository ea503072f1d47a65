#pragma once
// The report's pictures as PNG files on Windows: drawn by GDI at their own
// size and encoded by the system's imaging component (WIC).

#include <string>

#include "export/report/picture.h"

namespace quorvane::platform {

// False with the reason in problem when the picture cannot be drawn or the
// file cannot be written.
bool WritePictureAsPngGdi(const exporting::picture::Picture& picture, const std::string& path,
                          std::string& problem);

}  // namespace quorvane::platform
