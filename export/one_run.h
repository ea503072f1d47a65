#pragma once
// One run of this user's at a time on an editor: the one-run lock, and what
// a run kept off by another one says. Whatever must not share the editor
// with another run (a run, the window putting back what an earlier run
// left) goes through here, so that there is one way to be refused.

#include <functional>
#include <optional>
#include <string>

#include "export/run_outcome.h"
#include "platform/services.h"

namespace quorvane::exporting {

// What a run refused by the RunLock shows.
inline constexpr const char* kAnotherRunText = "Another drill export is running.";

// Whether the caller is told that another run holds the lock.
enum class WhenHeld {
  kSay,  // the run the user asked for
  // The window putting back what an earlier run left: the run holding the
  // lock puts the editor back itself, so that it holds it is no news.
  kQuiet,
};

// Runs body while holding lock (null: unguarded), given back however body
// ends; body's own failures pass on. nullopt once body has run. Held by
// another run: kRefused, body never run. A lock that fails: "Error N D" and
// failureTail shown, kEnded, body never run.
std::optional<RunOutcome> WithOneRun(RunLock* lock, const Services& services, WhenHeld whenHeld,
                                     const std::string& failureTail,
                                     const std::function<void()>& body);

// A run that holds the lock and still finds the editor held by another
// (its record of the editor, where two locks did not meet): refused as the
// lock refuses.
RunOutcome RefusedAsAnotherRun(const Services& services);

}  // namespace quorvane::exporting
