#include "host/call_wait.h"

namespace quorvane::host {
namespace {
thread_local GiveUpScope* innermost = nullptr;
thread_local bool asking = false;
}  // namespace

GiveUpScope::GiveUpScope(std::function<bool()> check, std::chrono::milliseconds grace)
    : check_(std::move(check)), grace_(grace), outer_(innermost) {
  innermost = this;
}

GiveUpScope::GiveUpScope(std::chrono::milliseconds grace)
    : GiveUpScope(innermost ? innermost->check_ : std::function<bool()>(), grace) {
  inherited_ = true;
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
  if (!stop || waited < scope->grace_) return false;
  // The scope whose check it was hears of it too; a scope further out with
  // a check of its own (the program's, for stop signals) does not, so a
  // Cancelled run leaves nothing given up for the commands after it.
  for (GiveUpScope* s = scope; s; s = s->outer_) {
    s->gaveUp_ = true;
    if (!s->inherited_) break;
  }
  return true;
}

bool CallGivenUp() { return innermost && innermost->gaveUp_; }

}  // namespace quorvane::host
