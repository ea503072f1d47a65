#include "host/call_wait.h"

namespace quorvane::host {
namespace {
thread_local GiveUpScope* innermost = nullptr;
thread_local bool asking = false;
}  // namespace

GiveUpScope::GiveUpScope(std::function<bool()> check)
    : check_(std::move(check)), outer_(innermost) {
  innermost = this;
}

GiveUpScope::~GiveUpScope() { innermost = outer_; }

bool GiveUpWaiting() {
  GiveUpScope* scope = innermost;
  if (!scope || !scope->check_ || asking) return false;
  if (scope->gaveUp_) return true;
  asking = true;
  bool giveUp = false;
  try {
    giveUp = scope->check_();
  } catch (...) {
  }
  asking = false;
  if (giveUp) scope->gaveUp_ = true;
  return giveUp;
}

}  // namespace quorvane::host
