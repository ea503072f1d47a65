/*
 * Builds the names the run would give its last drill file and its job file, and returns a message
 * for the first whose full path the system's length rule refuses.
 */
#include "export/drill_name_length.h"

#include <vector>

#include "export/job_file.h"
#include "platform/file_access.h"
#include "platform/file_names.h"

namespace quorvane::exporting {

std::optional<std::string> DrillNameLengthRefusal(const std::string& folder,
                                                  const std::string& prefix,
                                                  std::int32_t layerCount, bool withJobFile) {
  // Counts below 2 are raised to 2 and give "1-2"; 12 layers give "11-12", whose digits are as
  // long as those of any other pair.
  const std::int32_t last = layerCount >= 2 ? layerCount : 2;
  std::vector<std::string> names{prefix + std::to_string(last - 1) + "-" + std::to_string(last) +
                                 ".drl"};
  if (withJobFile) names.push_back(JobFileName(prefix));
  for (const std::string& name : names) {
    const std::string path =
        folder.empty()
            ? name
            : platform::Utf8FromPath(platform::PathFromUtf8(folder) / platform::PathFromUtf8(name));
    if (const std::optional<std::string> rule = platform::SystemPathLengthRule(path)) {
      return "The file name '" + name + "' cannot be used (" + *rule + ").";
    }
  }
  return std::nullopt;
}

}  // namespace quorvane::exporting
