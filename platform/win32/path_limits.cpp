// The lengths Windows takes: a name as long as the folder's volume allows
// (255 UTF-16 characters on NTFS), and a whole path of at most MAX_PATH - 1
// characters unless long paths are in effect for the process, which takes
// both the programs' manifest (longPathAware) and the machine's setting.
// Folder texts: what Explorer hands over, and what Win32 would silently
// make of a name ending in a dot or a blank.

#include <windows.h>

#include <algorithm>

#include "platform/file_names.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

constexpr DWORD kUsualComponentLimit = 255;

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

DWORD ComponentLimit(const std::wstring& fullPath) {
  std::wstring root(fullPath.size() + 1, L'\0');
  if (!GetVolumePathNameW(fullPath.c_str(), root.data(), static_cast<DWORD>(root.size()))) {
    return kUsualComponentLimit;
  }
  DWORD limit = 0;
  if (!GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, &limit, nullptr, nullptr, 0) ||
      limit == 0) {
    return kUsualComponentLimit;
  }
  return limit;
}

// Windows 10 1607 and later answer for the process (manifest and setting).
// Older systems and Wine 8 lack the call; the machine's setting it reads
// stands in for it there, so that a Wine prefix can be set either way.
bool LongPathsInEffect() {
  using Query = BOOLEAN(WINAPI*)();
  if (const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    if (const auto query = reinterpret_cast<Query>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlAreLongPathsEnabled")))) {
      return query() != 0;
    }
  }
  DWORD value = 0;
  DWORD size = sizeof value;
  return RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                      L"LongPathsEnabled", RRF_RT_REG_DWORD, nullptr, &value,
                      &size) == ERROR_SUCCESS &&
         value != 0;
}

bool EndsInDotOrBlank(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && (name.back() == '.' || name.back() == ' ');
}

}  // namespace

std::optional<std::string> SystemPathLengthRule(const std::string& path) {
  const std::wstring full = FullPath(WideFromUtf8(path));
  const std::size_t cut = full.find_last_of(L"\\/");
  const std::size_t nameLength = cut == std::wstring::npos ? full.size() : full.size() - cut - 1;
  const DWORD limit = ComponentLimit(full);
  if (nameLength > limit) {
    return "File name too long: at most " + std::to_string(limit) + " characters in this folder";
  }
  // "\\?\" paths never had the limit.
  const bool verbatim = full.rfind(L"\\\\?\\", 0) == 0;
  if (!verbatim && full.size() >= MAX_PATH && !LongPathsInEffect()) {
    return "Path too long: at most " + std::to_string(MAX_PATH - 1) +
           " characters while Windows long paths are not enabled";
  }
  return std::nullopt;
}

std::string FolderFromUserText(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::optional<std::string> SystemFolderRule(const std::string& folder) {
  std::size_t start = 0;
  while (start <= folder.size()) {
    const std::size_t end = std::min(folder.find_first_of("\\/", start), folder.size());
    if (EndsInDotOrBlank(folder.substr(start, end - start))) {
      return "on Windows may not end in a dot or a blank";
    }
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace quorvane::platform
