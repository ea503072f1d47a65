#include "export/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "host/failure.h"
#include "platform/file_access.h"
#include "platform/file_names.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;
namespace {

// The system's own bound on links followed in one path.
constexpr int kMaxLinkHops = 40;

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
    return Failure(err::kDiskFull, "Disk full");
  }
  return Failure(err::kPathFileAccess, "Path/File access error");
}

Failure FileFailure(std::errc code) { return FileFailure(std::make_error_code(code)); }

Failure LastFileFailure() { return FileFailure(std::error_code(errno, std::generic_category())); }

// The file a rename must replace so that a symbolic link keeps pointing at
// the new text: the link's target, followed to its end. A link that points
// nowhere yet gets its file made where it points.
fs::path RealTarget(const fs::path& target) {
  fs::path real = target;
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(real, ec)) || ec) return real;
    if (hops == kMaxLinkHops) throw FileFailure(std::errc::too_many_symbolic_link_levels);
    const fs::path next = fs::read_symlink(real, ec);
    if (ec) throw FileFailure(ec);
    real = next.is_absolute() ? next : real.parent_path() / next;
  }
}

// Only a regular file is ever replaced. The rename would take a device, a
// pipe, a socket or a folder's place just as it takes a file's (a drill file
// linked to /dev/null would replace the system's /dev/null when run as
// root), and opening one to probe it could block or act on the device. So
// the type is looked at first, without opening anything.
void RequireRegularOrAbsent(const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(target, ec);
  if (ec || !fs::exists(status) || fs::is_regular_file(status)) return;
  throw Failure(err::kPathFileAccess, kNotARegularFileText);
}

// Root may write anything, so the write bits themselves are looked at too:
// a file without any is read-only for everyone.
void RequireWritable(const fs::path& target) {
  RequireRegularOrAbsent(target);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (ec || !fs::exists(status)) return;
  const fs::perms writeBits =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & writeBits) == fs::perms::none)
    throw FileFailure(std::errc::permission_denied);
  // Opened for update without truncation: nothing changes, but a file owned
  // by someone else and closed to us, or one the system keeps unchangeable,
  // is refused here as a direct write would be.
  std::FILE* probe = platform::OpenFile(platform::Utf8FromPath(target), "r+b");
  if (!probe) throw LastFileFailure();
  std::fclose(probe);
}

void RequireFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) throw FileFailure(std::errc::no_such_file_or_directory);
}

// A name past the folder's limits would be refused only by its rename, after
// the files before it in the set were replaced; the temporary twin is
// looked at too, being the longer of the two for a short name.
void RequireLengthFits(const std::string& path) {
  if (const std::optional<std::string> rule = platform::SystemPathLengthRule(path)) {
    throw Failure(err::kPathFileAccess, *rule);
  }
}

bool Exists(const fs::path& target) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(target, ec));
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

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  fs::remove(platform::PathFromUtf8(path), ec);
}

// Creates path and writes contents to the disk; a failure removes it again.
void WriteNewFile(const std::string& path, const std::string& contents) {
  std::FILE* file = platform::OpenFile(path, "wbx");
  if (!file) throw LastFileFailure();
  bool ok =
      contents.empty() || std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  // On the disk before the name moves over, so a crash cannot leave an empty file.
  ok = ok && std::fflush(file) == 0 && platform::SyncFile(file);
  const int error = errno;
  ok = (std::fclose(file) == 0) && ok;
  if (!ok) {
    const Failure failure = FileFailure(std::error_code(error, std::generic_category()));
    RemoveQuietly(path);
    throw failure;
  }
}

// The user's choice of who may read and write the old file carries over,
// and so does who owns it, as far as the process may give it (the group
// first, since a change of owner clears set-id bits the mode then restores).
void TakePermissions(const std::string& temporary, const fs::path& target) {
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  if (ec || !fs::is_regular_file(status)) return;
  platform::TakeOwner(temporary, platform::Utf8FromPath(target));
  fs::permissions(platform::PathFromUtf8(temporary), status.permissions() & fs::perms::mask,
                  fs::perm_options::replace, ec);
  if (ec) throw FileFailure(ec);
}

}  // namespace

FileSetReplacement::~FileSetReplacement() {
  for (std::size_t i = placed_; i < staged_.size(); ++i) RemoveQuietly(staged_[i].temporary);
}

void FileSetReplacement::Stage(const std::string& path, const std::string& contents) {
  if (path.empty()) throw FileFailure(std::errc::no_such_file_or_directory);
  const fs::path target = RealTarget(platform::PathFromUtf8(path));
  RequireFolder(target);
  const std::string targetText = platform::Utf8FromPath(target);
  RequireLengthFits(targetText);
  RequireWritable(target);
  RequireNotStaged(target);
  const std::string temporary = TemporaryName(target);
  RequireLengthFits(temporary);
  const bool existed = Exists(target);
  WriteNewFile(temporary, contents);
  staged_.push_back({temporary, targetText, existed, path});
  TakePermissions(temporary, target);
}

// Two files of the set that are one file (a drill file linked to another,
// a job file linked to a drill file): the later rename would take the
// earlier's text away, and the set would lack a file it claims to have.
void FileSetReplacement::RequireNotStaged(const fs::path& target) const {
  std::error_code ec;
  const fs::path place = fs::weakly_canonical(target, ec);
  for (const Staged& file : staged_) {
    std::error_code other;
    const fs::path earlier = fs::weakly_canonical(platform::PathFromUtf8(file.target), other);
    // Hard links are two files to the set: each name is replaced on its own.
    if (!ec && !other &&
        platform::SamePathText(platform::Utf8FromPath(place), platform::Utf8FromPath(earlier))) {
      throw Failure(err::kPathFileAccess,
                    "The same file as " +
                        platform::Utf8FromPath(platform::PathFromUtf8(file.given).filename()));
    }
  }
}

void FileSetReplacement::PutInPlace() {
  for (; placed_ < staged_.size(); ++placed_) {
    const Staged& file = staged_[placed_];
    std::error_code ec;
    // Looked at once more: the milliseconds since the check are enough for
    // another program to put a pipe or a device in the file's place.
    try {
      RequireRegularOrAbsent(platform::PathFromUtf8(file.target));
    } catch (...) {
      for (std::size_t i = placed_; i < staged_.size(); ++i) RemoveQuietly(staged_[i].temporary);
      throw;
    }
    fs::rename(platform::PathFromUtf8(file.temporary), platform::PathFromUtf8(file.target), ec);
    if (ec) {
      for (std::size_t i = placed_; i < staged_.size(); ++i) RemoveQuietly(staged_[i].temporary);
      throw FileFailure(ec);
    }
  }
}

void CheckReplaceable(const std::string& path) {
  if (path.empty()) throw FileFailure(std::errc::no_such_file_or_directory);
  const fs::path target = RealTarget(platform::PathFromUtf8(path));
  RequireFolder(target);
  RequireLengthFits(platform::Utf8FromPath(target));
  RequireWritable(target);
  const std::string probe = TemporaryName(target);
  RequireLengthFits(probe);
  WriteNewFile(probe, std::string());
  RemoveQuietly(probe);
}

std::string ResolvedTarget(const std::string& path) {
  return platform::Utf8FromPath(RealTarget(platform::PathFromUtf8(path)));
}

void CheckNameLength(const std::string& path) { RequireLengthFits(path); }

void ReplaceFileContents(const std::string& path, const std::string& contents) {
  FileSetReplacement file;
  file.Stage(path, contents);
  file.PutInPlace();
}

}  // namespace quorvane::exporting
