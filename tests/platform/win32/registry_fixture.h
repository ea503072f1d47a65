#pragma once
// A registry key of the test's own below HKEY_CURRENT_USER, removed with its
// values at the end, and raw access to values for what the store must not
// hide (the value's type, values another program wrote).

#include <windows.h>

#include <string>

#include "platform/win32/text.h"

namespace quorvane::testsupport {

class TestRegistryKey {
 public:
  TestRegistryKey()
      : subKey_("Software\\Quorvane tests\\" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(GetTickCount64())) {}
  ~TestRegistryKey() { RegDeleteTreeW(HKEY_CURRENT_USER, platform::WideFromUtf8(subKey_).c_str()); }
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;

  const std::string& subKey() const { return subKey_; }

  // The value's registry type, REG_NONE when absent.
  DWORD TypeOf(const std::string& subKey, const std::string& name) const {
    DWORD type = REG_NONE;
    if (RegGetValueW(HKEY_CURRENT_USER, platform::WideFromUtf8(subKey).c_str(),
                     platform::WideFromUtf8(name).c_str(), RRF_RT_ANY, &type, nullptr,
                     nullptr) != ERROR_SUCCESS) {
      return REG_NONE;
    }
    return type;
  }

  void SetDword(const std::string& name, DWORD value) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, platform::WideFromUtf8(subKey_).c_str(),
                    platform::WideFromUtf8(name).c_str(), REG_DWORD, &value, sizeof value);
  }

 private:
  std::string subKey_;
};

}  // namespace quorvane::testsupport
