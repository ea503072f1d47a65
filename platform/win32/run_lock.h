#pragma once
// The one-run-at-a-time lock of a user's drill exports on Windows: a file
// in the user's local application data folder held open without sharing.
// The system closes the handle of a process that dies, so a dead holder's
// lock is gone with it; nothing has to guess whether a lock is stale.

#include <string>

#include "platform/services.h"

namespace quorvane::platform {

// %LOCALAPPDATA%\Quorvane\quorvane-drill-export.lock; $QUORVANE_RUN_LOCK
// names another file, so that tests running side by side do not refuse
// each other.
std::string WindowsRunLockPath();
// Where the records of the runs' changes to editors live: beside the lock.
std::string WindowsJournalFolder();

class WinRunLock : public RunLock {
 public:
  WinRunLock() : WinRunLock(WindowsRunLockPath()) {}
  explicit WinRunLock(std::string path) : path_(std::move(path)) {}
  ~WinRunLock() override;
  WinRunLock(const WinRunLock&) = delete;
  WinRunLock& operator=(const WinRunLock&) = delete;

  // False at once while another process holds the file open. Throws
  // Failure 75 when the file cannot be made at all.
  bool TryLock() override;
  void Unlock() override;

 private:
  std::string path_;
  void* handle_ = nullptr;  // the open file while held
};

}  // namespace quorvane::platform
