#include "platform/qt/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>

#include "host/failure.h"

namespace quorvane::platform {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISLNK(mode)) return "a link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

Failure Unusable(const QString& path, const std::string& why) {
  return Failure(err::kPathFileAccess,
                 "Path/File access error: the run lock '" + path.toStdString() + "' (" + why + ")");
}

}  // namespace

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

UserRunLock::UserRunLock(const QString& path) : path_(path) {}

UserRunLock::~UserRunLock() { Unlock(); }

bool UserRunLock::TryLock() {
  if (fd_ >= 0) return true;
  QDir().mkpath(QFileInfo(path_).absolutePath());
  const QByteArray name = QFile::encodeName(path_);
  // Looked at before it is opened: opening a pipe would wait for a writer,
  // deaf to the signals that should stop the run.
  struct stat seen {};
  if (::lstat(name.constData(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
    throw Unusable(path_, KindOf(seen.st_mode));
  }
  // Should the name change under us, the flags still refuse a link and
  // never wait on a pipe; the opened file is looked at once more.
  const int fd =
      ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    throw Unusable(path_, error == ELOOP ? "a link" : std::strerror(error));
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    throw Unusable(path_, KindOf(opened.st_mode));
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return false;
    throw Unusable(path_, std::strerror(error));
  }
  // Only for people looking at the file; the lock does not depend on it.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
  }
  fd_ = fd;
  return true;
}

void UserRunLock::Unlock() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

}  // namespace quorvane::platform
