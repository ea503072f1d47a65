#include "export/stale_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "export/job_file.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;

std::vector<std::string> StaleDrillFiles(const std::string& exportFolder, const std::string& prefix,
                                         const std::vector<std::string>& written) {
  std::set<std::string> ours;
  for (const std::string& path : written)
    ours.insert(platform::Utf8FromPath(platform::PathFromUtf8(path).filename()));
  std::vector<std::string> stale;
  // A folder that cannot be listed has no stale files to tell of.
  for (const std::string& name :
       platform::FileNamesIn(exportFolder).value_or(std::vector<std::string>{})) {
    // The job file is one file of the set: one a run without it left lists
    // files and layers that are no longer this set's.
    const bool ofTheSet = IsPrefixDrillFileName(name, prefix) || name == JobFileName(prefix);
    if (ofTheSet && !ours.count(name)) stale.push_back(name);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

std::string StaleFilesText(const std::vector<std::string>& names) {
  std::string text = kStaleFilesLead;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

}  // namespace quorvane::exporting
