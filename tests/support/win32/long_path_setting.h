#pragma once
// The machine's "Enable Win32 long paths" setting (LongPathsEnabled) for the
// life of the object, put back as it was afterwards. Wine has no call that
// answers for the process, so Quorvane reads this value there; suites that
// switch it hold RESOURCE_LOCK wine-long-paths.

#include <windows.h>

#include <gtest/gtest.h>

namespace quorvane::testsupport {

class LongPathSetting {
 public:
  explicit LongPathSetting(DWORD value) {
    DWORD size = sizeof saved_;
    had_ = RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &saved_,
                        &size) == ERROR_SUCCESS;
    Set(value);
  }
  ~LongPathSetting() {
    if (had_) {
      Set(saved_);
    } else {
      RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kKey, kValue);
    }
  }
  LongPathSetting(const LongPathSetting&) = delete;
  LongPathSetting& operator=(const LongPathSetting&) = delete;

 private:
  static constexpr const wchar_t* kKey = L"SYSTEM\\CurrentControlSet\\Control\\FileSystem";
  static constexpr const wchar_t* kValue = L"LongPathsEnabled";
  static void Set(DWORD value) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, kValue, REG_DWORD, &value, sizeof value),
              ERROR_SUCCESS);
  }
  DWORD saved_ = 0;
  bool had_ = false;
};

}  // namespace quorvane::testsupport
