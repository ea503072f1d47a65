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

// Why the system would refuse the file at path (UTF-8, a folder and a name)
// for its length alone, worded as a failure's description ("File name too
// long: at most 255 characters in this folder"); nullopt when it fits. The
// limits are those of the folder's volume and, on Windows, of the program's
// manifest together with the machine's long path setting: a rename onto a
// name past them fails only after the files before it were replaced.
std::optional<std::string> SystemPathLengthRule(const std::string& path);

// The folder a user means by text, as typed or pasted into the export
// folder box or given with --folder: on Windows without one pair of
// surrounding double quotes (Explorer's "Copy as path" adds them, and no
// Windows name may hold one); elsewhere the text itself.
std::string FolderFromUserText(const std::string& text);

// The rule of this system that the folder text breaks, worded to follow
// "folder names ..."; nullopt when the system takes it as written. On
// Windows a folder name ending in a dot or a blank would be another folder
// than the one typed, or none.
std::optional<std::string> SystemFolderRule(const std::string& folder);

// Whether this system takes two path texts for the same path: byte for byte
// on Linux, without regard to letter case on Windows.
bool SamePathText(const std::string& a, const std::string& b);

}  // namespace quorvane::platform
