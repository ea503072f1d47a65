#include "export/export_folder_text.h"

#include "platform/file_names.h"

namespace quorvane::exporting {

std::string ExportFolderFromText(const std::string& text) {
  return platform::FolderFromUserText(text);
}

std::optional<std::string> ExportFolderRefusal(const std::string& folder) {
  // Found only when the files are written, after the whole reading: Windows
  // would look for them in a folder that is not there.
  if (const std::optional<std::string> rule = platform::SystemFolderRule(folder)) {
    return "The export folder '" + folder + "' cannot be used: folder names " + *rule + ".";
  }
  return std::nullopt;
}

}  // namespace quorvane::exporting
