#pragma once
// The export folder as the user gave it, in the box or with --folder, made
// into the folder the run uses, or refused before the editor is touched.

#include <optional>
#include <string>

namespace quorvane::exporting {

// The folder text meant by what the user typed or pasted: without one pair
// of surrounding double quotes on Windows (platform/file_names.h).
std::string ExportFolderFromText(const std::string& text);

// Why folder cannot be the export folder, as the message to show; nullopt
// when the run may go on with it (a missing folder is the folder prompt's,
// later).
std::optional<std::string> ExportFolderRefusal(const std::string& folder);

}  // namespace quorvane::exporting
