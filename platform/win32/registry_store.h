#pragma once
// The per-user key-value store on Windows: string values in the registry
// tree of the classic per-application settings functions,
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Tavo\quorvane.
// Values are REG_SZ, written and read as UTF-16, held as UTF-8 here.

#include <set>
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

  // Absent key or value: nullopt. A value of another type (a REG_DWORD put
  // there by hand or by a script) is a bad value, not a broken store: it
  // reads as absent, so that its default is used, and TakeNotice names it
  // once. Refused access: Failure 70 "Permission denied"; any other
  // registry failure: Failure 75 "Path/File access error".
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;
  std::string TakeNotice() override;
  // "HKEY_CURRENT_USER\" and the key.
  std::string Location() const override;

 private:
  std::string subKey_;
  std::string notice_;
  std::set<std::string> noticed_;  // values named already
};

}  // namespace quorvane::platform
