#include "platform/qt/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cstdio>

#include "host/failure.h"
#include "platform/ini_text.h"
#include "platform/qt/settings_file_check.h"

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

std::optional<std::string> FileText(const QString& fileName) {
  QFile in(fileName);
  if (!in.exists()) return std::string();
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) return std::nullopt;
  return bytes.toStdString();
}

// The change is made in a copy of the file, which then takes the file's
// place, so that a save that fails half way (a full disk) leaves the file
// as it was. Only the key's own line changes: every other line, hand-edited
// or not, keeps its bytes (a byte-order mark and CR line ends excepted).
void WriteIniThroughCopy(const QString& fileName, const std::string& key,
                         const std::string& value) {
  const QFileInfo info(fileName);
  // A link to a settings file stays a link: the file it leads to is replaced.
  const QString target = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
  if (info.exists() && !info.isWritable())
    throw Failure(err::kPermissionDenied, "Permission denied");
  const QString folder = QFileInfo(target).absolutePath();
  if (!QDir().mkpath(folder)) throw Failure(err::kPathNotFound, "Path not found");

  // The lock QSettings itself takes on the file, so that other programs that
  // use QSettings on it wait for us as they would for each other.
  QLockFile lock(target + QStringLiteral(".lock"));
  if (!lock.tryLock(10000)) throw Failure(err::kPermissionDenied, "Permission denied");

  const std::optional<std::string> old = FileText(target);
  if (!old) throw Failure(err::kPermissionDenied, "Permission denied");
  const std::string text = WithIniValue(*old, kSection, key, value);
  const QString copy = folder + QStringLiteral("/.Tavo-") +
                       QString::number(QRandomGenerator::global()->generate(), 36) +
                       QStringLiteral(".ini");
  QFile out(copy);
  bool ok = out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
  ok = ok &&
       out.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size());
  ok = ok && out.flush();
  out.close();
  ok = ok && out.error() == QFileDevice::NoError;
  if (ok && QFileInfo::exists(target)) QFile::setPermissions(copy, QFile::permissions(target));
  if (!ok || std::rename(QFile::encodeName(copy).constData(),
                         QFile::encodeName(target).constData()) != 0) {
    QFile::remove(copy);
    throw Failure(err::kPermissionDenied, "Permission denied");
  }
}

}  // namespace

QtSettingsStore::QtSettingsStore() = default;

QtSettingsStore::QtSettingsStore(const QString& iniFilePath) : iniFilePath_(iniFilePath) {}

std::unique_ptr<QSettings> QtSettingsStore::Open() const {
  if (!iniFilePath_.isEmpty()) {
    return std::make_unique<QSettings>(iniFilePath_, QSettings::IniFormat);
  }
  // Organisation "Tavo" without an application name is the file Tavo.ini,
  // so the application is the file and the section its group, as on Windows.
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("Tavo"), QString());
}

// Worked out without a QSettings, which reads its file as it is made: a pipe
// in the file's place would hold the program there, deaf to signals, before
// the file could be looked at.
QString QtSettingsStore::fileName() const {
  if (!iniFilePath_.isEmpty()) return iniFilePath_;
#ifdef Q_OS_WIN
  return Open()->fileName();
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Tavo.ini");
#endif
}

std::string QtSettingsStore::Location() const { return ShownPath(fileName().toStdString()); }

// QSettings only for the registry: an INI file is read and written as the
// text it holds (platform/ini_text.h says why).
bool QtSettingsStore::IsIniFile() const {
#ifdef Q_OS_WIN
  return !iniFilePath_.isEmpty();
#else
  return true;
#endif
}

bool QtSettingsStore::Usable() {
#ifdef Q_OS_WIN
  if (iniFilePath_.isEmpty()) return true;  // the registry
#endif
  const std::string path = fileName().toStdString();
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
  if (IsIniFile()) {
    const std::optional<std::string> text = FileText(fileName());
    if (!text) throw Failure(err::kPathFileAccess, "Path/File access error");
    return IniValue(*text, kSection, key);
  }
  const std::unique_ptr<QSettings> settings = Open();
  ThrowOnBadStatus(*settings);
  const QString path = KeyPath(key);
  if (!settings->contains(path)) return std::nullopt;
  return settings->value(path).toString().toStdString();
}

void QtSettingsStore::Write(const std::string& key, const std::string& value) {
  if (!Usable()) return;
  if (IsIniFile()) {
    WriteIniThroughCopy(fileName(), key, value);
    return;
  }
  const std::unique_ptr<QSettings> settings = Open();
  settings->setValue(KeyPath(key), QString::fromStdString(value));
  settings->sync();
  ThrowOnBadStatus(*settings);
}

}  // namespace quorvane::platform
