#include "tests/e2e/install_probe.h"

#include <msi.h>
#include <msiquery.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cwctype>
#include <sstream>

#include "platform/win32/text.h"

namespace quorvane::msitest {
namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

constexpr const wchar_t* kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const wchar_t* kMachineEnvironment =
    L"System\\CurrentControlSet\\Control\\Session Manager\\Environment";

std::optional<std::wstring> ReadText(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD bytes = 0;
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  if (RegGetValueW(root, key.c_str(), name, flags, nullptr, nullptr, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(root, key.c_str(), name, flags, nullptr, text.data(), &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcslen(text.c_str()));
  return text;
}

void CollectEntries(HKEY root, const char* rootName, const std::string& name,
                    std::vector<InstalledEntry>& found) {
  HKEY uninstall = nullptr;
  if (RegOpenKeyExW(root, kUninstall, 0, KEY_READ | KEY_WOW64_64KEY, &uninstall) != ERROR_SUCCESS)
    return;
  wchar_t sub[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(uninstall, i, sub, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    HKEY entry = nullptr;
    if (RegOpenKeyExW(uninstall, sub, 0, KEY_READ | KEY_WOW64_64KEY, &entry) != ERROR_SUCCESS)
      continue;
    InstalledEntry item{
        std::string(rootName) + "\\" + Utf8FromWide(kUninstall) + "\\" + Utf8FromWide(sub), {}};
    wchar_t valueName[256];
    for (DWORD v = 0;; ++v) {
      DWORD nameLength = 256, type = 0, bytes = 0;
      if (RegEnumValueW(entry, v, valueName, &nameLength, nullptr, &type, nullptr, &bytes) !=
          ERROR_SUCCESS)
        break;
      std::string text;
      if (type == REG_SZ || type == REG_EXPAND_SZ) {
        text = Utf8FromWide(ReadText(entry, L"", valueName).value_or(L""));
      } else if (type == REG_DWORD) {
        DWORD number = 0, size = sizeof(number);
        RegGetValueW(entry, nullptr, valueName, RRF_RT_REG_DWORD, nullptr, &number, &size);
        text = std::to_string(number);
      }
      item.values[Utf8FromWide(valueName)] = text;
    }
    RegCloseKey(entry);
    if (item.values["DisplayName"] == name) found.push_back(std::move(item));
  }
  RegCloseKey(uninstall);
}

std::vector<std::string> Split(const std::optional<std::wstring>& path) {
  std::vector<std::string> entries;
  if (!path) return entries;
  std::wstringstream in(*path);
  for (std::wstring entry; std::getline(in, entry, L';');) {
    if (!entry.empty()) entries.push_back(Utf8FromWide(entry));
  }
  return entries;
}

std::wstring Folded(std::wstring text) {
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

}  // namespace

std::vector<InstalledEntry> InstalledEntries(const std::string& name) {
  std::vector<InstalledEntry> found;
  CollectEntries(HKEY_CURRENT_USER, "HKCU", name, found);
  CollectEntries(HKEY_LOCAL_MACHINE, "HKLM", name, found);
  return found;
}

std::vector<std::string> RelatedProducts(const std::string& upgradeCode) {
  std::vector<std::string> codes;
  const std::wstring upgrade = WideFromUtf8(upgradeCode);
  wchar_t code[39];
  for (DWORD i = 0; MsiEnumRelatedProductsW(upgrade.c_str(), 0, i, code) == ERROR_SUCCESS; ++i)
    codes.push_back(Utf8FromWide(code));
  return codes;
}

std::optional<std::string> ProductInfo(const std::string& productCode, const wchar_t* property) {
  const std::wstring code = WideFromUtf8(productCode);
  DWORD length = 0;
  wchar_t none[1];
  UINT result = MsiGetProductInfoW(code.c_str(), property, none, &length);
  if (result != ERROR_MORE_DATA && result != ERROR_SUCCESS) return std::nullopt;
  std::wstring value(length + 1, L'\0');
  length += 1;
  if (MsiGetProductInfoW(code.c_str(), property, value.data(), &length) != ERROR_SUCCESS)
    return std::nullopt;
  value.resize(length);
  return Utf8FromWide(value);
}

std::vector<std::string> PackageQuery(const std::string& package, const std::string& sql) {
  std::vector<std::string> rows;
  MSIHANDLE database = 0, view = 0, record = 0;
  if (MsiOpenDatabaseW(WideFromUtf8(package).c_str(), reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY),
                       &database) != ERROR_SUCCESS)
    return rows;
  if (MsiDatabaseOpenViewW(database, WideFromUtf8(sql).c_str(), &view) == ERROR_SUCCESS &&
      MsiViewExecute(view, 0) == ERROR_SUCCESS) {
    while (MsiViewFetch(view, &record) == ERROR_SUCCESS) {
      wchar_t text[1024];
      DWORD length = 1024;
      if (MsiRecordGetStringW(record, 1, text, &length) == ERROR_SUCCESS)
        rows.push_back(Utf8FromWide(text));
      MsiCloseHandle(record);
    }
  }
  if (view) MsiCloseHandle(view);
  MsiCloseHandle(database);
  return rows;
}

int PackageWordCount(const std::string& package) {
  MSIHANDLE summary = 0;
  if (MsiGetSummaryInformationW(0, WideFromUtf8(package).c_str(), 0, &summary) != ERROR_SUCCESS)
    return -1;
  UINT type = 0;
  INT value = -1;
  FILETIME unused{};
  DWORD length = 0;
  if (MsiSummaryInfoGetPropertyW(summary, 15 /* PID_WORDCOUNT */, &type, &value, &unused, nullptr,
                                 &length) != ERROR_SUCCESS)
    value = -1;
  MsiCloseHandle(summary);
  return value;
}

std::optional<ShortcutTarget> ReadShortcut(const std::string& lnk) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return std::nullopt;
  std::optional<ShortcutTarget> target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(WideFromUtf8(lnk).c_str(), STGM_READ))) {
      wchar_t path[MAX_PATH] = {}, folder[MAX_PATH] = {}, icon[MAX_PATH] = {};
      int iconIndex = 0;
      link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
      link->GetWorkingDirectory(folder, MAX_PATH);
      link->GetIconLocation(icon, MAX_PATH, &iconIndex);
      target = ShortcutTarget{Utf8FromWide(path), Utf8FromWide(folder), Utf8FromWide(icon)};
    }
    file->Release();
  }
  link->Release();
  return target;
}

std::vector<std::string> UserPathEntries() {
  return Split(ReadText(HKEY_CURRENT_USER, L"Environment", L"Path"));
}

std::vector<std::string> MachinePathEntries() {
  return Split(ReadText(HKEY_LOCAL_MACHINE, kMachineEnvironment, L"Path"));
}

std::optional<std::string> UserPathValue() {
  const auto value = ReadText(HKEY_CURRENT_USER, L"Environment", L"Path");
  if (!value) return std::nullopt;
  return Utf8FromWide(*value);
}

void SetUserPathValue(const std::optional<std::string>& value) {
  if (!value) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Environment", L"Path");
    return;
  }
  const std::wstring wide = WideFromUtf8(*value);
  RegSetKeyValueW(HKEY_CURRENT_USER, L"Environment", L"Path", REG_EXPAND_SZ, wide.c_str(),
                  static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

bool HoldsFolder(const std::vector<std::string>& entries, const std::string& folder) {
  const std::wstring wanted = Folded(WideFromUtf8(folder));
  return std::any_of(entries.begin(), entries.end(), [&wanted](const std::string& entry) {
    return Folded(WideFromUtf8(entry)) == wanted;
  });
}

std::string KnownFolder(REFKNOWNFOLDERID folder) {
  wchar_t* path = nullptr;
  std::string text;
  if (SUCCEEDED(SHGetKnownFolderPath(folder, 0, nullptr, &path))) text = Utf8FromWide(path);
  CoTaskMemFree(path);
  return text;
}

std::optional<VersionResource> ReadVersionResource(const std::string& program) {
  const std::wstring file = WideFromUtf8(program);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return std::nullopt;

  VersionResource resource;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed)
    return std::nullopt;
  const auto quad = [](DWORD high, DWORD low) {
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
           std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
  };
  resource.fixedFileVersion = quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  resource.fixedProductVersion = quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS);

  struct Translation {
    WORD language;
    WORD codePage;
  };
  Translation* translation = nullptr;
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof(Translation))
    return resource;
  wchar_t block[64];
  swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
           translation->codePage);
  for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "InternalName",
                           "OriginalFilename", "ProductName", "ProductVersion"}) {
    wchar_t* value = nullptr;
    const std::wstring query = block + WideFromUtf8(name);
    if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) &&
        value)
      resource.strings[name] = Utf8FromWide(value);
  }
  return resource;
}

}  // namespace quorvane::msitest
