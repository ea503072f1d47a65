#pragma once
// The per-user key-value store behind the settings wrappers, through
// QSettings. Application "Tavo", section "quorvane":
//  - Windows: the registry tree of the classic per-application settings
//    functions, HKEY_CURRENT_USER\Software\VB and VBA Program Settings\Tavo\quorvane;
//  - elsewhere: the INI file Tavo.ini in the user's configuration folder
//    (~/.config/Tavo.ini on Linux, $XDG_CONFIG_HOME honoured), group [quorvane].
// Every value is a string.
//
// Each call opens the store afresh, so that another instance's writes are
// seen. The INI file is read and written as the text it holds, never through
// QSettings, which reads "0,2" as a list and rewrites every key on a save;
// saves go through a copy of the file (see the source for why).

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

  // An INI file that is not a settings file reads as empty and is never
  // written (TakeNotice says why, once). Other failures throw quorvane::Failure.
  std::optional<std::string> Read(const std::string& key) override;
  void Write(const std::string& key, const std::string& value) override;
  std::string TakeNotice() override;
  std::string Location() const override;

  QString fileName() const;

 private:
  std::unique_ptr<QSettings> Open() const;
  bool IsIniFile() const;
  // False, with the notice pending, when the INI file must be left alone.
  bool Usable();

  QString iniFilePath_;  // empty: the user's own store
  bool noticeGiven_ = false;
  std::string pendingNotice_;
};

}  // namespace quorvane::platform
