#include "sim/model/file_io.h"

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

std::string SizeText(std::size_t bytes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  if (bytes != 0 && bytes % kGiB == 0) return std::to_string(bytes / kGiB) + " GiB";
  if (bytes != 0 && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

Failure TooLarge(const ReadLimits& limits) {
  return Failure(kInvalidFileFormat, "the file is larger than " + SizeText(limits.maxBytes));
}

// Follows line ends across the chunks of a read, so that an over-long line
// is refused as soon as it passes the limit, counted as the reader counts.
class LineWatch {
 public:
  explicit LineWatch(std::size_t maxLineBytes) : max_(maxLineBytes) {}

  void Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      const char c = data[i];
      if (c == '\n') {
        if (!afterCr_) ++line_;
        length_ = 0;
        afterCr_ = false;
      } else if (c == '\r') {
        ++line_;
        length_ = 0;
        afterCr_ = true;
      } else {
        afterCr_ = false;
        if (++length_ > max_) {
          throw Failure(kInvalidFileFormat, "line " + std::to_string(line_) +
                                                ": the line is longer than " + SizeText(max_));
        }
      }
    }
  }

 private:
  std::size_t max_;
  std::size_t line_ = 1;
  std::size_t length_ = 0;
  bool afterCr_ = false;
};

}  // namespace

std::string ReadTextFile(const std::string& path, const ReadLimits& limits) {
  // A regular file that is too large is refused before any of it is read;
  // devices and pipes tell no size and are counted while reading.
  std::error_code ec;
  const std::filesystem::path native = platform::PathFromUtf8(path);
  if (std::filesystem::is_regular_file(native, ec)) {
    const std::uintmax_t size = std::filesystem::file_size(native, ec);
    if (!ec && size > limits.maxBytes) throw TooLarge(limits);
  }
  errno = 0;
  File file(platform::OpenFile(path, "rb"));
  if (!file) throw FromErrno(errno, true);
  std::string text;
  LineWatch lines(limits.maxLineBytes);
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n > limits.maxBytes - text.size()) throw TooLarge(limits);
    lines.Feed(buffer, n);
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
