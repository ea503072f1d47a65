#pragma once
#include <string>

namespace quorvane::platform {

// Folder for the two fixed temporary ASCII files, ending in the platform's
// separator: the executable's folder, or the per-user cache folder when the
// executable's folder is not writable (an installed program). Needs a
// QCoreApplication.
std::string ScratchFolder();

// The platform's folder separator: "/" on Linux, "\" on Windows.
std::string FolderSeparator();

}  // namespace quorvane::platform
