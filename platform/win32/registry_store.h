#pragma once
// The per-user key-value store on Windows: string values in the registry
// tree of the classic per-application settings functions,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Tavo\quorvane.
// Values are REG_SZ, written and read as UTF-16, held as UTF-8 here.

#include <string>

#include "platform/services.h"

namespace quorvane::platform {

// The store's key below HKEY_CURRENT_USER.
inline constexpr const char* kRegistrySettingsKey =
    "Software\\VB and VBA Program Settings\\Tavo\\quorvane";

class RegistryStore : public KeyValueStore {
 public:
  RegistryStore() : RegistryStore(kRegistrySettingsKey) {}
  // Another key below HKEY_CURRENT_USER, for tests.
  explicit RegistryStore(std::string subKey) : subKey_(std::move(subKey)) {}

  // Absent key or value: nullopt. Refused access: Failure 70 "Permission
  // denied"; a value that is not a string, or any other registry failure:
  // Failure 75 "Path/File access error", as the Linux store reports a file
  // it cannot parse.
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

 private:
  std::string subKey_;
};

}  // namespace quorvane::platform
