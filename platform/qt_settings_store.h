#pragma once
// The per-user key-value store behind the settings wrappers, through
// QSettings. Application "Tavo", section "quorvane":
//  - Windows: the registry tree of the classic per-application settings
//    functions, HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Tavo\quorvane;
//  - elsewhere: the INI file Tavo.ini in the user's configuration folder
//    (~/.config/Tavo.ini on Linux, $XDG_CONFIG_HOME honoured), group [quorvane].
// Every value is a string.

#include <QSettings>
#include <QString>
#include <memory>

#include "platform/services.h"

namespace quorvane::platform {

class QtSettingsStore : public KeyValueStore {
 public:
  QtSettingsStore();
  // An INI file of one's own, for tests.
  explicit QtSettingsStore(const QString& iniFilePath);

  // Throw quorvane::Failure when the store cannot be read or written.
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;

  QString fileName() const { return settings_->fileName(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace quorvane::platform
