#pragma once
// Holding the user's one-run lock for a scope: given back however the scope
// ends, so that a failed or interrupted run never blocks the next one.

#include "platform/services.h"

namespace quorvane::exporting {

// Without a lock (nullptr) the scope is unguarded and Take() succeeds.
class RunLockHold {
 public:
  explicit RunLockHold(RunLock* lock) : lock_(lock) {}
  ~RunLockHold() {
    if (held_) lock_->Unlock();
  }
  RunLockHold(const RunLockHold&) = delete;
  RunLockHold& operator=(const RunLockHold&) = delete;

  // False when another run holds it. Throws Failure.
  bool Take() {
    if (!lock_) return true;
    held_ = lock_->TryLock();
    return held_;
  }

 private:
  RunLock* lock_;
  bool held_ = false;
};

}  // namespace quorvane::exporting
