#include "sim/com/registration.h"

#include <windows.h>

#include "sim/com/server_ids.h"
#include "sim/com/text.h"

namespace quorvane::sim::com {
namespace {

constexpr const wchar_t* kClasses = L"Software\\Classes\\";
constexpr const wchar_t* kEditorProgId = L"PowerPCB.application";

std::wstring ClsidKey(const wchar_t* clsidText) {
  return std::wstring(kClasses) + L"CLSID\\" + clsidText;
}

// The CLSID a ProgID names today; empty when it is not registered.
std::wstring RegisteredClsid(const wchar_t* progId) {
  const std::wstring key = std::wstring(kClasses) + progId + L"\\CLSID";
  wchar_t value[64] = {};
  DWORD size = sizeof value;
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

bool SetText(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  return ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
         ERROR_SUCCESS;
}

bool RegisterClass(const wchar_t* progId, const wchar_t* clsidText, const wchar_t* description,
                   const std::wstring& exePath) {
  const std::wstring progKey = std::wstring(kClasses) + progId;
  const std::wstring classKey = ClsidKey(clsidText);
  return SetText(progKey, nullptr, description) &&
         SetText(progKey + L"\\CLSID", nullptr, clsidText) &&
         SetText(classKey, nullptr, description) &&
         SetText(classKey + L"\\ProgID", nullptr, progId) &&
         SetText(classKey + L"\\LocalServer32", nullptr, L"\"" + exePath + L"\"");
}

bool SameClsid(const std::wstring& a, const wchar_t* b) { return ::_wcsicmp(a.c_str(), b) == 0; }

bool RemoveIfOurs(const wchar_t* progId, const wchar_t* clsidText) {
  const std::wstring registered = RegisteredClsid(progId);
  if (!registered.empty() && !SameClsid(registered, clsidText)) return true;  // someone else's
  const std::wstring progKey = std::wstring(kClasses) + progId;
  const LSTATUS a = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, progKey.c_str());
  const LSTATUS b = ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ClsidKey(clsidText).c_str());
  return (a == ERROR_SUCCESS || a == ERROR_FILE_NOT_FOUND) &&
         (b == ERROR_SUCCESS || b == ERROR_FILE_NOT_FOUND);
}

}  // namespace

int Register(const std::wstring& exePath, bool force, std::string* message) {
  // A real editor installed on this machine owns the ProgID; taking it over
  // would break that installation's macros, so only when told to.
  const std::wstring current = RegisteredClsid(kEditorProgId);
  if (!current.empty() && !SameClsid(current, kApplicationClsidText) && !force) {
    *message = "\"PowerPCB.application\" is already registered to another server (" +
               Utf8FromWide(current) + "); give --force to take it over";
    return 1;
  }
  if (!RegisterClass(kEditorProgId, kApplicationClsidText, L"layout-sim application", exePath) ||
      !RegisterClass(kControlProgId, kControlClsidText, L"layout-sim control", exePath)) {
    *message = "cannot write the registry under HKEY_LOCAL_MACHINE\\Software\\Classes";
    return 1;
  }
  return 0;
}

int Unregister(std::string* message) {
  if (!RemoveIfOurs(kEditorProgId, kApplicationClsidText) ||
      !RemoveIfOurs(kControlProgId, kControlClsidText)) {
    *message = "cannot remove the registry entries";
    return 1;
  }
  return 0;
}

}  // namespace quorvane::sim::com
