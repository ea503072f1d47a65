// File access on Windows: the wide C runtime calls, so that any letter of a
// UTF-8 path reaches the file system as itself.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_access.h"
#include "platform/win32/text.h"

namespace quorvane::platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
  const std::wstring wide = WideFromUtf8(path);
  if (std::strcmp(mode, "wbx") == 0) {
    // The system's C runtime has no "x" mode; the exclusive create is _O_EXCL.
    const int fd =
        _wopen(wide.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* file = _wfdopen(fd, L"wb");
    if (!file) _close(fd);
    return file;
  }
  return _wfopen(wide.c_str(), WideFromUtf8(mode).c_str());
}

std::optional<std::vector<std::string>> FileNamesIn(const std::string& folder) {
  std::wstring pattern = WideFromUtf8(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // An empty folder still has "." and ".."; only a missing or unreadable
    // one ends up here.
    return std::nullopt;
  }
  std::vector<std::string> names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      names.push_back(Utf8FromWide(found.cFileName));
  } while (FindNextFileW(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  if (!complete) return std::nullopt;
  return names;
}

namespace {

// What a file open in another process without delete sharing answers a
// rename over it or a removal of it; a real lack of rights answers the same
// and ends after the wait.
bool HeldOpen(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

template <class Step>
bool UntilNoLongerHeld(const Step& step) {
  const ULONGLONG end = GetTickCount64() + kHeldFileWaitMs;
  for (;;) {
    if (step()) return true;
    const DWORD error = GetLastError();
    if (!HeldOpen(error) || GetTickCount64() >= end) return false;
    Sleep(5);
  }
}

}  // namespace

bool MoveOver(const std::string& from, const std::string& to) {
  const std::wstring source = WideFromUtf8(from);
  const std::wstring target = WideFromUtf8(to);
  return UntilNoLongerHeld([&] {
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

bool RemoveFile(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  return UntilNoLongerHeld([&] { return DeleteFileW(wide.c_str()) != 0; });
}

void TakeOwner(const std::string&, const std::string&) {}

// _commit is the C runtime's FlushFileBuffers, with errno set on failure.
bool SyncFile(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool IsDiskFullError(int error) { return error == ENOSPC; }

}  // namespace quorvane::platform
