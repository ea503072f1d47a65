#include "platform/qt/run_lock.h"

#include <QDir>
#include <QFileInfo>

#include "host/failure.h"

namespace quorvane::platform {

QString RunLockPath() {
  const QString given = qEnvironmentVariable("QUORVANE_RUN_LOCK");
  if (!given.isEmpty()) return given;
  // Not the runtime or cache folder of the session: a command line from cron
  // or ssh has no XDG_RUNTIME_DIR, may have other XDG_* values, and must
  // still meet the desktop's runs. The home folder is the user's in every one.
  const QString folder = QDir::homePath() + QStringLiteral("/.local/state/quorvane");
  return folder + QStringLiteral("/quorvane-drill-export.lock");
}

QString EditorJournalFolder() {
  return QFileInfo(RunLockPath()).absolutePath() + QStringLiteral("/editor-journal");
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
