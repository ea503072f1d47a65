#pragma once
// The one-run-at-a-time lock of a user's drill exports: a lock file in one
// per-user folder that every session of the user finds (whatever its
// environment), shared by the window and the command line, with the editor
// journal beside it.

#include <QString>

#include "platform/services.h"

namespace quorvane::platform {

// The lock file's path. $QUORVANE_RUN_LOCK names another file, so that tests
// running side by side do not refuse each other. Needs a QCoreApplication.
QString RunLockPath();
// Where the records of the runs' changes to editors live: beside the lock.
QString EditorJournalFolder();

// The lock is the system's lock on the open file, not what the file holds:
// the holder's death frees it whatever the file says, so a lock file left
// empty, holding other bytes or another machine's name by a run that died
// is simply taken over. The file itself stays; it only records the holder's
// process id for whoever looks.
class UserRunLock : public RunLock {
 public:
  UserRunLock();  // at RunLockPath()
  explicit UserRunLock(const QString& path);
  ~UserRunLock() override;
  UserRunLock(const UserRunLock&) = delete;
  UserRunLock& operator=(const UserRunLock&) = delete;

  // A live holder is never waited for. Throws Failure 75, naming the file,
  // when it cannot be a lock: a folder, a link, a device or a pipe (never
  // opened, so a pipe cannot hold the run up), or a file we may not open.
  bool TryLock() override;
  void Unlock() override;

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace quorvane::platform
