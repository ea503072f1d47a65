// Linux takes every folder text as it is written; a file name may be as
// long as the file system of its folder allows, in bytes.

#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file_access.h"
#include "platform/file_names.h"

namespace quorvane::platform {

std::optional<std::string> SystemPathLengthRule(const std::string& path) {
  const std::filesystem::path file = PathFromUtf8(path);
  const std::string name = Utf8FromPath(file.filename());
  // A folder yet to be made takes what the nearest one there takes.
  std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  long limit = -1;
  for (;;) {
    errno = 0;
    limit = pathconf(Utf8FromPath(folder).c_str(), _PC_NAME_MAX);
    if (limit >= 0 || errno != ENOENT || folder == folder.parent_path()) break;
    folder = folder.parent_path();
  }
  // -1 without errno: the file system sets no limit.
  if (limit < 0 || name.size() <= static_cast<std::size_t>(limit)) return std::nullopt;
  return "File name too long: at most " + std::to_string(limit) + " bytes in this folder";
}

std::string FolderFromUserText(const std::string& text) { return text; }

std::optional<std::string> SystemFolderRule(const std::string&) { return std::nullopt; }

}  // namespace quorvane::platform
