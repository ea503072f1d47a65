#include "platform/qt_settings_store.h"

#include "host/failure.h"
#include "platform/settings_file_check.h"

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

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniFilePath) : iniFilePath_(iniFilePath) {}

std::unique_ptr<QSettings> QtSettingsStore::Open() const {
  if (!iniFilePath_.isEmpty()) {
    return std::make_unique<QSettings>(iniFilePath_, QSettings::IniFormat);
  }
#ifdef Q_OS_WIN
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("VB and VBA Program Settings"),
                                     QStringLiteral("Tavo"));
#else
  // Organisation "Tavo" without an application name is the file Tavo.ini,
  // so the application is the file and the section its group, as on Windows.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Tavo"), QString());
#endif
}

QString QtSettingsStore::fileName() const { return Open()->fileName(); }

std::string QtSettingsStore::Location() const { return ShownPath(fileName().toStdString()); }

bool QtSettingsStore::Usable() {
  std::unique_ptr<QSettings> settings = Open();
  if (settings->format() != QSettings::IniFormat) return true;
  const std::string path = settings->fileName().toStdString();
  const std::optional<std::string> problem = SettingsFileProblem(path);
  if (!problem) return true;
  if (!noticeGiven_ && pendingNotice_.empty()) pendingNotice_ = SettingsFileNotice(path, *problem);
  return false;
}

std::string QtSettingsStore::TakeNotice() {
  if (noticeGiven_) return std::string();
  Usable();
  if (pendingNotice_.empty()) return std::string();
  noticeGiven_ = true;
  return std::move(pendingNotice_);
}

std::optional<std::string> QtSettingsStore::Read(const std::string& key) {
  if (!Usable()) return std::nullopt;
  const std::unique_ptr<QSettings> settings = Open();
  ThrowOnBadStatus(*settings);
  const QString path = KeyPath(key);
  if (!settings->contains(path)) return std::nullopt;
  return settings->value(path).toString().toStdString();
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  if (!Usable()) return;
  const std::unique_ptr<QSettings> settings = Open();
  settings->setValue(KeyPath(key), QString::fromStdString(value));
  settings->sync();
  ThrowOnBadStatus(*settings);
}

}  // namespace quorvane::platform
