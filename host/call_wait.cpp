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

bool GiveUpWaiting(std::chrono::steady_clock::duration waited) {
  GiveUpScope* scope = innermost;
  if (!scope || !scope->check_ || asking) return false;
  asking = true;
  bool stop = false;
  try {
    stop = scope->check_();
  } catch (...) {
  }
  asking = false;
  if (!stop || waited < GiveUpScope::kGrace) return false;
  scope->gaveUp_ = true;
  return true;
}

}  // namespace quorvane::host
