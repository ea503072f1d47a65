#pragma once
// Waiting for an editor that refuses calls because it is busy with something
// of its own: a dialog open in it, a redraw, a macro, an autosave. Such a
// refusal did nothing and means "ask again later", so the call is made again
// after a pause that grows from 100 ms to 1 s, until the editor takes it or
// the call has been refused for the busy limit (CallTimeouts::busyMs). After
// two seconds of refusals the user is told once why nothing moves
// (BusyNoticeScope). A Cancel or a stop signal (host::GiveUpScope) ends the
// wait at its next poll without the scope's grace: a refused call is known
// to be taken by nobody, however long it waits.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

#include "host/failure.h"

namespace quorvane::host {

// What the user sees while the program waits for a busy editor.
inline constexpr const char* kBusyNoticeText =
    "The editor is busy (a dialog may be open in it). Waiting...";

// Where the busy notice goes while a command runs: the window's status line,
// the command line's error stream. Shown at most once per scope; scopes nest
// per thread, and a wait outside every scope tells nobody.
class BusyNoticeScope {
 public:
  explicit BusyNoticeScope(std::function<void(const std::string&)> show);
  ~BusyNoticeScope();
  BusyNoticeScope(const BusyNoticeScope&) = delete;
  BusyNoticeScope& operator=(const BusyNoticeScope&) = delete;

  bool shown() const { return shown_; }

 private:
  friend void ShowBusyNotice();
  std::function<void(const std::string&)> show_;
  BusyNoticeScope* outer_;
  bool shown_ = false;
};

// Tells the innermost scope, once.
void ShowBusyNotice();

// The refusals of one editor, shared by every object of one attach; used
// from one thread at a time. Each call waited for has a key of its own (the
// via of a read in flight), so that calls refused side by side share one
// pause instead of queueing theirs one after another.
class BusyWait {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstPause{100};
  static constexpr std::chrono::milliseconds kLongestPause{1000};
  static constexpr std::chrono::milliseconds kNoticeAfter{2000};
  // The key of a call made on its own.
  static constexpr std::size_t kOneCall = static_cast<std::size_t>(-1);

  explicit BusyWait(std::chrono::milliseconds limit) : limit_(limit) {}

  // The call of key was refused as busy: waits out the pause before it is
  // made again. Throws what ends the wait instead: Failure::EditorStayedBusy
  // once that call has been refused for the limit, the refusal itself when
  // the call is given up on (a Cancel, a stop signal).
  void Refused(std::size_t key, const Failure& refusal);
  // The call of key was taken (answered, or refused for a reason of its
  // own): the editor is taking calls again.
  void Answered(std::size_t key) noexcept;
  // The call of key will not be made again (its reading was abandoned).
  void Forget(std::size_t key) noexcept;

  std::chrono::milliseconds limit() const { return limit_; }
  // Refusals seen since the attach, for measurements.
  std::int64_t refusals() const { return refusals_; }

 private:
  struct Refusals {
    int round = 0;
    Clock::time_point since;
  };

  std::chrono::milliseconds limit_;
  std::map<std::size_t, Refusals> calls_;
  // The rounds of refusals since the editor last took a call: each round
  // doubles the pause that every call refused in it waits out.
  int round_ = 0;
  Clock::time_point resumeAt_;
  Clock::time_point busySince_;
  std::int64_t refusals_ = 0;
};

// Makes call until the editor takes it; see BusyWait::Refused for the ends.
template <typename F>
auto CallWhileBusy(BusyWait& wait, F&& call) -> decltype(call()) {
  for (;;) {
    try {
      if constexpr (std::is_void_v<decltype(call())>) {
        call();
        wait.Answered(BusyWait::kOneCall);
        return;
      } else {
        auto result = call();
        wait.Answered(BusyWait::kOneCall);
        return result;
      }
    } catch (const Failure& f) {
      if (!f.busy()) {
        wait.Answered(BusyWait::kOneCall);
        throw;
      }
      wait.Refused(BusyWait::kOneCall, f);
    } catch (...) {
      wait.Forget(BusyWait::kOneCall);
      throw;
    }
  }
}

}  // namespace quorvane::host
