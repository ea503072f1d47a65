#pragma once
// Files by UTF-8 path, for the core on every platform. Paths are UTF-8 text
// throughout the program; Windows wants them wide, and the narrow ways in
// there (fopen, std::filesystem::path of a std::string) read the bytes in
// the ANSI code page and garble every non-ASCII letter. So every path the
// program makes goes through PathFromUtf8, and every file it opens through
// OpenFile.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::platform {

std::filesystem::path PathFromUtf8(const std::string& text);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen of a UTF-8 path. mode is one of "rb", "wb", "r+b", or "wbx":
// create for writing, and fail with EEXIST when the file exists. nullptr
// with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

// The names of the regular files in folder (links to them too), in no
// particular order; nullopt when the folder cannot be listed. On Windows
// through FindFirstFileExW: the C++ library's folder walk of mingw-w64 cuts
// a path at 260 characters and lists another folder past that.
std::optional<std::vector<std::string>> FileNamesIn(const std::string& folder);

// Gives the file at path the owner and group of the file at from, as far as
// this process may: both as root, otherwise the group when it is one of the
// user's; whatever is not allowed stays as it is. Nothing to do on Windows,
// where a new file takes its folder's inherited access.
void TakeOwner(const std::string& path, const std::string& from);

// Renames from to to, replacing a file there, and removes a file. On
// Windows a file that another process has open (a reader of it, a virus
// scanner) can be neither replaced nor removed until it is closed, which is
// a moment away: both are tried again for up to kHeldFileWaitMs then. False
// when it could not be done; removing a file that is not there is false too.
inline constexpr int kHeldFileWaitMs = 2000;
bool MoveOver(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);

// Puts what was written to file on the disk; false with errno set.
bool SyncFile(std::FILE* file);

// True for the errno values that mean the disk (or the user's quota, or the
// size a file may reach) takes no more bytes.
bool IsDiskFullError(int error);

// What the user reads when a scratch file that must be replaced cannot even
// be removed; the run and the via import both meet it.
inline std::string UnusableFileText(const std::string& path) {
  return "Could not use file '" + path + "'. Please check and retry.";
}

}  // namespace quorvane::platform
