#pragma once
// The one-run-at-a-time lock of a user's drill exports: a lock file in one
// per-user folder that every session of the user finds (whatever its
// environment), shared by the window and the command line, with the editor
// journal beside it.

#include <QLockFile>
#include <QString>
#include <memory>

#include "platform/services.h"

namespace quorvane::platform {

// The lock file's path. $QUORVANE_RUN_LOCK names another file, so that tests
// running side by side do not refuse each other. Needs a QCoreApplication.
QString RunLockPath();
// Where the records of the runs' changes to editors live: beside the lock.
QString EditorJournalFolder();

class UserRunLock : public RunLock {
 public:
  UserRunLock();  // at RunLockPath()
  explicit UserRunLock(const QString& path);
  ~UserRunLock() override;

  // A lock left by a process that has died is taken over; a live holder is
  // never waited for. Throws Failure 75 when the file cannot be made.
  bool TryLock() override;
  void Unlock() override;

 private:
  std::unique_ptr<QLockFile> file_;
};

}  // namespace quorvane::platform
