// File access where paths are bytes and UTF-8 passes through unchanged.

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/file_access.h"

namespace quorvane::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

std::optional<std::vector<std::string>> FileNamesIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(PathFromUtf8(folder), ec);
  if (ec) return std::nullopt;
  std::vector<std::string> names;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError) && !typeError)
      names.push_back(Utf8FromPath(it->path().filename()));
  }
  if (ec) return std::nullopt;
  return names;
}

bool SyncFile(std::FILE* file) { return ::fsync(fileno(file)) == 0; }

// A file past the size the system allows (EFBIG) takes no more bytes, just
// as a full disk or a spent quota: to the user all three are a full disk.
bool IsDiskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace quorvane::platform
