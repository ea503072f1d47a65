// The scratch folder on Windows: beside the .exe, where a copied-over program
// keeps its temporary exports, else the user's local application data
// folder when the program was installed where the user cannot write.

#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/app_paths.h"
#include "platform/win32/app_paths.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

std::wstring ExecutableFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Folder permissions say little on Windows (ACLs, virtualisation); creating
// a file is the only honest test.
bool CanCreateFilesIn(const std::wstring& folder) {
  if (folder.empty()) return false;
  const std::wstring probe =
      folder + L"\\.quorvane-probe-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring LocalAppDataFolder() {
  const DWORD needed = GetEnvironmentVariableW(L"LOCALAPPDATA", nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", value.data(), needed);
  value.resize(length);
  return value;
}

}  // namespace

std::string FolderSeparator() { return "\\"; }

std::string ScratchFolderFrom(const std::string& programFolder, const std::string& localAppData) {
  std::wstring folder = WideFromUtf8(programFolder);
  if (!CanCreateFilesIn(folder)) {
    folder = WideFromUtf8(localAppData) + L"\\Quorvane";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
  }
  return Utf8FromWide(folder) + FolderSeparator();
}

std::string ScratchFolder() {
  return ScratchFolderFrom(Utf8FromWide(ExecutableFolder()), Utf8FromWide(LocalAppDataFolder()));
}

}  // namespace quorvane::platform
