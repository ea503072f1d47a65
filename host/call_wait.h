#pragma once
// Giving up on a call the editor does not answer, from outside the call: a
// Cancel click or a stop signal while the editor is frozen must end the run
// within a second, not after the call's timeout. The clients' call waits ask
// the innermost scope of their thread every kPollMs; a call given up on
// fails as a call that timed out does (462, the session broken), so the run
// leaves through the same guards, whose unlock and unit restore are then
// queued. A call is given up on only once it has waited the scope's grace:
// the guards' own calls after a Cancel, answered by a live editor in a
// moment, must still reach it.

#include <chrono>
#include <functional>

namespace quorvane::host {

class GiveUpScope {
 public:
  static constexpr std::chrono::milliseconds kPollMs{50};
  static constexpr std::chrono::milliseconds kGrace{500};

  // check is asked from inside the waits; it may handle window events but
  // must not call the editor.
  explicit GiveUpScope(std::function<bool()> check, std::chrono::milliseconds grace = kGrace);
  // The check of the scope around it, with a longer grace: for the calls
  // that put the editor back after a stop, which a live editor slowed by a
  // cancelled run's releases must still get, and a frozen one must not hold.
  explicit GiveUpScope(std::chrono::milliseconds grace);
  ~GiveUpScope();
  GiveUpScope(const GiveUpScope&) = delete;
  GiveUpScope& operator=(const GiveUpScope&) = delete;

  // True once a call was given up on inside this scope (or inside a scope
  // that took its check from this one).
  bool gaveUp() const { return gaveUp_; }

 private:
  friend bool GiveUpWaiting(std::chrono::steady_clock::duration waited);
  friend bool CallGivenUp();
  std::function<bool()> check_;
  std::chrono::milliseconds grace_;
  GiveUpScope* outer_;
  bool inherited_ = false;  // made with the check of the scope around it
  bool gaveUp_ = false;
};

// For the clients, with how long the call has waited so far: true when it is
// to be given up on now. The check is asked every time, so that a window
// sees its Cancel click while the editor is silent. False outside every
// scope, and while a check is already being asked (a window event handled
// by a check may itself wait for a call).
bool GiveUpWaiting(std::chrono::steady_clock::duration waited);

// True once a call was given up on inside the innermost scope of this
// thread: for a routine that reports its own failures, whose 462 is then
// the stop's doing and not news for the user.
bool CallGivenUp();

// The description of the 462 of a call given up on.
inline constexpr const char* kGivenUpText = "The call to the editor was given up";

}  // namespace quorvane::host
