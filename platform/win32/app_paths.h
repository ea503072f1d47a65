#pragma once
// The choice behind ScratchFolder() on Windows, given its two candidates,
// so that the fallback can be checked without an unwritable program folder.

#include <string>

namespace quorvane::platform {

// programFolder when a file can be created in it, else localAppData +
// "\Quorvane", created when missing; ends in "\". UTF-8 in and out.
std::string ScratchFolderFrom(const std::string& programFolder, const std::string& localAppData);

}  // namespace quorvane::platform
