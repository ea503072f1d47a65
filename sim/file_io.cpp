#include "sim/file_io.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::sim {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

Failure FromErrno(int code, bool reading) {
  switch (code) {
    case ENOENT:
      return reading ? Failure(err::kFileNotFound, "File not found")
                     : Failure(err::kPathNotFound, "Path not found");
    case ENOTDIR:
      return Failure(err::kPathNotFound, "Path not found");
    case EACCES:
    case EPERM:
    case EROFS:
      return Failure(err::kPermissionDenied, "Permission denied");
    default:
      return Failure(err::kPathFileAccess, "Path/File access error");
  }
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
  errno = 0;
  File file(platform::OpenFile(path, "rb"));
  if (!file) throw FromErrno(errno, true);
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, n);
    if (n < sizeof buffer) break;
  }
  // A folder opens for reading on Linux; reading it is what fails.
  if (std::ferror(file.get())) throw FromErrno(errno, true);
  return text;
}

void WriteTextFile(const std::string& path, std::string_view text) {
  errno = 0;
  File file(platform::OpenFile(path, "wb"));
  if (!file) {
    // Linux says EISDIR for a folder, Windows EACCES: a folder is no file
    // to write on either, and reported so on both.
    std::error_code ec;
    if (std::filesystem::is_directory(platform::PathFromUtf8(path), ec)) {
      throw Failure(err::kPathFileAccess, "Path/File access error");
    }
    throw FromErrno(errno, false);
  }
  if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size()) {
    throw FromErrno(errno, false);
  }
  // Closing flushes; a full disk shows only here.
  if (std::fclose(file.release()) != 0) throw FromErrno(errno, false);
}

}  // namespace quorvane::sim
