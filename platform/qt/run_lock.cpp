#include "platform/qt/run_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "host/failure.h"

namespace quorvane::platform {

QString RunLockPath() {
  const QString given = qEnvironmentVariable("QUORVANE_RUN_LOCK");
  if (!given.isEmpty()) return given;
  // Without XDG_RUNTIME_DIR Qt would make up a folder and say so on stderr.
  QString folder;
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  return folder + QStringLiteral("/quorvane-drill-export.lock");
}

UserRunLock::UserRunLock() : UserRunLock(RunLockPath()) {}

UserRunLock::UserRunLock(const QString& path) : file_(std::make_unique<QLockFile>(path)) {
  // A run may legitimately hold the lock for hours; only a dead holder's
  // lock is stale, which QLockFile finds out from the process id.
  file_->setStaleLockTime(0);
}

UserRunLock::~UserRunLock() = default;

bool UserRunLock::TryLock() {
  QDir().mkpath(QFileInfo(file_->fileName()).absolutePath());
  if (file_->tryLock(0)) return true;
  if (file_->error() == QLockFile::LockFailedError) return false;
  throw Failure(err::kPathFileAccess, "Path/File access error: " + file_->fileName().toStdString());
}

void UserRunLock::Unlock() { file_->unlock(); }

}  // namespace quorvane::platform
