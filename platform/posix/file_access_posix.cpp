// File access where paths are bytes and UTF-8 passes through unchanged.

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_access.h"

namespace quorvane::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

bool SyncFile(std::FILE* file) { return ::fsync(fileno(file)) == 0; }

// A file past the size the system allows (EFBIG) takes no more bytes, just
// as a full disk or a spent quota: to the user all three are a full disk.
bool IsDiskFullError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace quorvane::platform
