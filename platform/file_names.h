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

// Why this system could not make a file of this name in folder for its
// length, as the figures to put in brackets after "too long" ("307 bytes;
// at most 255 here"); nullopt when the length is fine. folder may be empty
// (not settled yet): the name alone is judged then.
std::optional<std::string> SystemNameLengthRule(const std::string& folder, const std::string& name);

// Whether this system takes two path texts for the same path: byte for byte
// on Linux, without regard to letter case on Windows.
bool SamePathText(const std::string& a, const std::string& b);

}  // namespace quorvane::platform
