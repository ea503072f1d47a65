#include "export/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "host/failure.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;
namespace {

constexpr std::int32_t kDiskFull = 61;

Failure FileFailure(const std::error_code& ec) {
  if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
      ec == std::errc::read_only_file_system) {
    return Failure(err::kPermissionDenied, "Permission denied");
  }
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory) {
    return Failure(err::kPathNotFound, "Path not found");
  }
  if (ec == std::errc::no_space_on_device || ec == std::errc::file_too_large ||
      (ec.category() == std::generic_category() && platform::IsDiskFullError(ec.value()))) {
    return Failure(kDiskFull, "Disk full");
  }
  return Failure(err::kPathFileAccess, "Path/File access error");
}

Failure FileFailure(std::errc code) { return FileFailure(std::make_error_code(code)); }

Failure LastFileFailure() { return FileFailure(std::error_code(errno, std::generic_category())); }

// Root may write anything, so the write bits themselves are looked at too:
// a file without any is read-only for everyone.
void RequireWritable(const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (ec || !fs::exists(status)) return;
  if (fs::is_directory(status)) throw FileFailure(std::errc::is_a_directory);
  const fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & writeBits) == fs::perms::none)
    throw FileFailure(std::errc::permission_denied);
  // Opened for update without truncation: nothing changes, but a file owned
  // by someone else and closed to us is refused here as a direct write would be.
  std::FILE* probe = platform::OpenFile(platform::Utf8FromPath(target), "r+b");
  if (!probe) throw LastFileFailure();
  std::fclose(probe);
}

void RequireFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw FileFailure(std::errc::no_such_file_or_directory);
}

// In the target's folder, so that the rename stays on one file system, but
// short: a target name near the file system's limit must not fail only for
// its temporary twin.
std::string TemporaryName(const fs::path& target) {
  static std::mt19937_64 generator{std::random_device{}()};
  char digits[17];
  std::snprintf(digits, sizeof digits, "%08llx",
                static_cast<unsigned long long>(generator() & 0xffffffffULL));
  const fs::path name = fs::path(std::string(".qv") + digits + ".tmp");
  return platform::Utf8FromPath(target.has_parent_path() ? target.parent_path() / name : name);
}

// Removes the temporary file unless it was handed over to the target.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (file_) std::fclose(file_);
    if (!keep_) {
      std::error_code ec;
      fs::remove(platform::PathFromUtf8(path_), ec);
    }
  }

  void Create() {
    file_ = platform::OpenFile(path_, "wbx");
    if (!file_) throw LastFileFailure();
  }

  void WriteAll(const std::string& contents) {
    if (!contents.empty() &&
        std::fwrite(contents.data(), 1, contents.size(), file_) != contents.size()) {
      throw LastFileFailure();
    }
    if (std::fflush(file_) != 0) throw LastFileFailure();
    // On the disk before the name moves over, so a crash cannot leave an empty file.
    if (!platform::SyncFile(file_)) throw LastFileFailure();
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) throw LastFileFailure();
  }

  void MoveOver(const fs::path& target) {
    std::error_code ec;
    fs::rename(platform::PathFromUtf8(path_), target, ec);
    if (ec) throw FileFailure(ec);
    keep_ = true;
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool keep_ = false;
};

}  // namespace

void ReplaceFileContents(const std::string& path, const std::string& contents) {
  const fs::path target = platform::PathFromUtf8(path);
  if (path.empty()) throw FileFailure(std::errc::no_such_file_or_directory);
  RequireFolder(target);
  RequireWritable(target);
  TemporaryFile temporary(TemporaryName(target));
  temporary.Create();
  temporary.WriteAll(contents);
  temporary.MoveOver(target);
}

}  // namespace quorvane::exporting
