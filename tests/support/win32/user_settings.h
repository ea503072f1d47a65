#pragma once
// The suites run as the user: on the user's own registry settings and with
// the user's one run lock. What a test changes of either is its own for the
// test's life and put back as it was afterwards.

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/registry_store.h"
#include "platform/win32/text.h"

namespace quorvane::testsupport {

// The setting gone from the user's registry, as on a machine that never
// stored it.
inline void ForgetSetting(const std::string& key) {
  RegDeleteKeyValueW(HKEY_CURRENT_USER,
                     platform::WideFromUtf8(platform::kRegistrySettingsKey).c_str(),
                     platform::WideFromUtf8(key).c_str());
}

// The settings named, as they were found; each written back, or forgotten
// again when there was none, at the end.
class SavedSettings {
 public:
  explicit SavedSettings(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) saved_.emplace_back(key, store_.Read(key));
  }
  explicit SavedSettings(const std::string& key) : SavedSettings(std::vector<std::string>{key}) {}
  ~SavedSettings() {
    for (const auto& [key, value] : saved_) {
      if (value) {
        store_.Write(key, *value);
      } else {
        ForgetSetting(key);
      }
    }
  }
  SavedSettings(const SavedSettings&) = delete;
  SavedSettings& operator=(const SavedSettings&) = delete;

  // What key held when the test began.
  std::optional<std::string> Found(const std::string& key) const {
    for (const auto& [saved, value] : saved_) {
      if (saved == key) return value;
    }
    return std::nullopt;
  }

 private:
  platform::RegistryStore store_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A run lock of the test's own in folder, for the programs it starts: the
// suites run side by side.
inline void UseRunLockIn(const std::string& folder) {
  SetEnvironmentVariableW(L"QUORVANE_RUN_LOCK",
                          platform::WideFromUtf8(folder + "\\run.lock").c_str());
}

}  // namespace quorvane::testsupport
