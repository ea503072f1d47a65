#include "host/busy_wait.h"

#include <algorithm>
#include <thread>

#include "host/call_wait.h"

namespace quorvane::host {
namespace {

thread_local BusyNoticeScope* innermost = nullptr;

// A stop is taken at once, whatever the grace of the scope it comes from.
constexpr auto kNoGrace = std::chrono::hours(24);

std::chrono::milliseconds PauseOfRound(int round) {
  std::chrono::milliseconds pause = BusyWait::kFirstPause;
  for (int i = 1; i < round && pause < BusyWait::kLongestPause; ++i) pause *= 2;
  return std::min(pause, BusyWait::kLongestPause);
}

}  // namespace

BusyNoticeScope::BusyNoticeScope(std::function<void(const std::string&)> show)
    : show_(std::move(show)), outer_(innermost) {
  innermost = this;
}

BusyNoticeScope::~BusyNoticeScope() { innermost = outer_; }

void ShowBusyNotice() {
  BusyNoticeScope* scope = innermost;
  if (!scope || scope->shown_) return;
  scope->shown_ = true;
  if (!scope->show_) return;
  try {
    scope->show_(kBusyNoticeText);
  } catch (...) {
    // Not being told is no reason to stop waiting.
  }
}

void BusyWait::Refused(std::size_t key, const Failure& refusal) {
  ++refusals_;
  auto now = Clock::now();
  // With no call waiting, this refusal starts a busy time of its own, however
  // the last one ended.
  if (calls_.empty()) round_ = 0;
  if (round_ == 0) busySince_ = now;
  const auto [call, first] = calls_.try_emplace(key, Refusals{0, now});
  // A call refused again after its pause opens the next round; the others
  // refused in this round wait out the same pause.
  if (round_ == 0 || call->second.round >= round_) {
    ++round_;
    resumeAt_ = now + PauseOfRound(round_);
  }
  call->second.round = round_;
  const Clock::time_point deadline = call->second.since + limit_;
  for (;;) {
    if (now - busySince_ >= kNoticeAfter) ShowBusyNotice();
    if (now >= deadline) {
      calls_.erase(key);
      throw Failure::EditorStayedBusy(limit_.count());
    }
    if (GiveUpWaiting(kNoGrace)) {
      calls_.erase(key);
      throw refusal;
    }
    if (now >= resumeAt_) return;
    const auto until = std::min({resumeAt_, deadline, now + GiveUpScope::kPollMs});
    std::this_thread::sleep_until(until);
    now = Clock::now();
  }
}

void BusyWait::Answered(std::size_t key) noexcept {
  Forget(key);
  round_ = 0;
}

void BusyWait::Forget(std::size_t key) noexcept {
  if (!calls_.empty()) calls_.erase(key);
}

}  // namespace quorvane::host
