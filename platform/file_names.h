#pragma once
// The file names a system refuses or takes for something else than a file
// in the folder it is given with.

#include <optional>
#include <string>

namespace quorvane::platform {

// The rule of this system that name (one file name, without a folder)
// breaks, worded to follow "file names ..." ("on Windows may not contain
// ':'"); nullopt when the system takes it as a plain file name. The rules
// of every system (no path separator, no control character) are the
// caller's.
std::optional<std::string> SystemFileNameRule(const std::string& name);

}  // namespace quorvane::platform
