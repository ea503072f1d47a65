#include "export/one_run.h"

#include "host/failure.h"

namespace quorvane::exporting {
namespace {

// The lock for a scope: given back however the scope ends, so that a failed
// or interrupted run never blocks the next one.
class Hold {
 public:
  explicit Hold(RunLock& lock) : lock_(lock) {}
  ~Hold() {
    if (held_) lock_.Unlock();
  }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

  // False when another run holds it. Throws Failure.
  bool Take() {
    held_ = lock_.TryLock();
    return held_;
  }

 private:
  RunLock& lock_;
  bool held_ = false;
};

}  // namespace

std::optional<RunOutcome> WithOneRun(RunLock* lock, const Services& services, WhenHeld whenHeld,
                                     const std::string& failureTail,
                                     const std::function<void()>& body) {
  if (!lock) {
    body();
    return std::nullopt;
  }
  Hold hold(*lock);
  try {
    if (!hold.Take()) {
      if (whenHeld == WhenHeld::kSay) return RefusedAsAnotherRun(services);
      return RunOutcome::kRefused;
    }
  } catch (...) {
    services.messages.Show(ErrorText(CurrentFailure()) + failureTail);
    return RunOutcome::kEnded;
  }
  body();
  return std::nullopt;
}

RunOutcome RefusedAsAnotherRun(const Services& services) {
  services.messages.Show(kAnotherRunText);
  return RunOutcome::kRefused;
}

}  // namespace quorvane::exporting
