#include "platform/qt_settings_store.h"

#include "host/failure.h"

namespace quorvane::platform {
namespace {

constexpr const char* kSection = "quorvane";

QString KeyPath(const std::string& key) {
  return QString::fromLatin1(kSection) + QLatin1Char('/') + QString::fromStdString(key);
}

void ThrowOnBadStatus(const QSettings& settings) {
  switch (settings.status()) {
    case QSettings::NoError:
      return;
    case QSettings::AccessError:
      throw Failure(err::kPermissionDenied, "Permission denied");
    case QSettings::FormatError:
      throw Failure(err::kPathFileAccess, "Path/File access error");
  }
}

}  // namespace

QtSettingsStore::QtSettingsStore() {
#ifdef Q_OS_WIN
  settings_ = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                          QStringLiteral("VB and VBA Program Settings"),
                                          QStringLiteral("Tavo"));
#else
  // Organisation "Tavo" without an application name is the file Tavo.ini,
  // so the application is the file and the section its group, as on Windows.
  settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                          QStringLiteral("Tavo"), QString());
#endif
}

QtSettingsStore::QtSettingsStore(const QString& iniFilePath)
    : settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

std::optional<std::string> QtSettingsStore::Read(const std::string& key) {
  // Pick up what another instance wrote since the last call.
  settings_->sync();
  ThrowOnBadStatus(*settings_);
  const QString path = KeyPath(key);
  if (!settings_->contains(path)) return std::nullopt;
  return settings_->value(path).toString().toStdString();
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  settings_->setValue(KeyPath(key), QString::fromStdString(value));
  settings_->sync();
  ThrowOnBadStatus(*settings_);
}

}  // namespace quorvane::platform
