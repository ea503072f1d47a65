#include "platform/win32/registry_store.h"

#include <windows.h>

#include "host/failure.h"
#include "platform/win32/text.h"

namespace quorvane::platform {
namespace {

[[noreturn]] void ThrowStoreFailure(LSTATUS status) {
  if (status == ERROR_ACCESS_DENIED) throw Failure(err::kPermissionDenied, "Permission denied");
  throw Failure(err::kPathFileAccess, "Path/File access error");
}

}  // namespace

std::optional<std::string> RegistryStore::Read(const std::string& key) {
  const std::wstring subKey = WideFromUtf8(subKey_);
  const std::wstring name = WideFromUtf8(key);
  // The value may change between the size query and the read (another
  // instance writing): ask again until the buffer was big enough.
  for (;;) {
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(), RRF_RT_REG_SZ,
                                  nullptr, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return std::nullopt;
    if (status == ERROR_UNSUPPORTED_TYPE) {
      if (noticed_.insert(key).second) {
        if (!notice_.empty()) notice_ += "\r\n";
        notice_ += "The setting '" + key + "' in '" + Location() +
                   "' is not a text value; Quorvane uses its default.";
      }
      return std::nullopt;
    }
    if (status != ERROR_SUCCESS) ThrowStoreFailure(status);
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD capacity = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr,
                          text.data(), &capacity);
    if (status == ERROR_MORE_DATA) continue;
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return std::nullopt;
    if (status != ERROR_SUCCESS) ThrowStoreFailure(status);
    // capacity counts the terminating zero that RegGetValueW guarantees.
    text.resize(capacity / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return Utf8FromWide(text);
  }
}

std::string RegistryStore::TakeNotice() {
  std::string notice;
  notice.swap(notice_);
  return notice;
}

std::string RegistryStore::Location() const { return "HKEY_CURRENT_USER\\" + subKey_; }

void RegistryStore::Write(const std::string& key, const std::string& value) {
  const std::wstring text = WideFromUtf8(value);
  const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
  const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, WideFromUtf8(subKey_).c_str(),
                                         WideFromUtf8(key).c_str(), REG_SZ, text.c_str(), bytes);
  if (status != ERROR_SUCCESS) ThrowStoreFailure(status);
}

}  // namespace quorvane::platform
