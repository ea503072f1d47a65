// File access where paths are bytes and UTF-8 passes through unchanged.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

void TakeOwner(const std::string& path, const std::string& from) {
  struct stat old {};
  if (::stat(from.c_str(), &old) != 0) return;
  struct stat made {};
  if (::stat(path.c_str(), &made) != 0) return;
  if (made.st_uid == old.st_uid && made.st_gid == old.st_gid) return;
  if (::chown(path.c_str(), old.st_uid, old.st_gid) == 0) return;
  // Not root: the group alone, which the system grants for a group of ours.
  if (made.st_gid != old.st_gid) (void)::chown(path.c_str(), static_cast<uid_t>(-1), old.st_gid);
}

// A file open elsewhere is renamed over and removed like any other here.
bool MoveOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool SyncFile(std::FILE* file) { return ::fsync(fileno(file)) == 0; }

// A file past the size the system allows (EFBIG) takes no more bytes, just
// as a full disk or a spent quota: to the user all three are a full disk.
bool IsDiskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace quorvane::platform
