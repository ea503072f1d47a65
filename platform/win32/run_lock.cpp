#include "platform/win32/run_lock.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "host/failure.h"
#include "platform/file_access.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

std::wstring EnvironmentText(const wchar_t* name) {
  const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  value.resize(GetEnvironmentVariableW(name, value.data(), needed));
  return value;
}

}  // namespace

std::string WindowsRunLockPath() {
  const std::wstring given = EnvironmentText(L"QUORVANE_RUN_LOCK");
  if (!given.empty()) return Utf8FromWide(given);
  return Utf8FromWide(EnvironmentText(L"LOCALAPPDATA")) + "\\Quorvane\\quorvane-drill-export.lock";
}

std::string WindowsJournalFolder() {
  const std::string lock = WindowsRunLockPath();
  const std::size_t cut = lock.find_last_of("\\/");
  return (cut == std::string::npos ? std::string(".") : lock.substr(0, cut)) + "\\editor-journal";
}

WinRunLock::~WinRunLock() { Unlock(); }

bool WinRunLock::TryLock() {
  if (handle_) return true;
  const std::filesystem::path path = PathFromUtf8(path_);
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // No sharing at all: a second opener gets ERROR_SHARING_VIOLATION for as
  // long as this handle lives. Deleted on close, so no file stays behind.
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    handle_ = file;
    return true;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return false;
  throw Failure(err::kPathFileAccess, "Path/File access error: " + path_);
}

void WinRunLock::Unlock() {
  if (!handle_) return;
  CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
}

}  // namespace quorvane::platform
