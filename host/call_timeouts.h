#pragma once
// How long the program waits for the editor, in the one place that says so;
// every client of the editor (the bus client, the COM client) takes them from
// here. The editor's own work decides: exporting or importing a large design
// takes minutes, a liveness question should come back at once, and nothing
// else the program asks should take more than a minute.

#include <string_view>

namespace quorvane::host {

struct CallTimeouts {
  int longMs = 10 * 60 * 1000;  // ExportASCII, ImportNetList
  int livenessMs = 10 * 1000;   // Name, the "is it still there" question
  int normalMs = 60 * 1000;     // every other member
  // How long a call refused by a busy editor is made again before the
  // program gives up on it: a dialog left open in the editor for a minute
  // is a user away from the desk.
  int busyMs = 60 * 1000;

  // The same wait for every member.
  static CallTimeouts Uniform(int ms) { return {ms, ms, ms, ms}; }
};

// The environment variable that shortens (or lengthens) them, for tests:
//   QUORVANE_CALL_TIMEOUTS="normal=2000,liveness=500,long=60000,busy=3000"
// Any subset, in milliseconds; an entry that is not "name=positive number"
// is ignored and leaves that timeout as it was.
inline constexpr const char* kCallTimeoutsVariable = "QUORVANE_CALL_TIMEOUTS";

CallTimeouts ParseCallTimeouts(std::string_view text, CallTimeouts base = {});

// The defaults with $QUORVANE_CALL_TIMEOUTS applied.
CallTimeouts CallTimeoutsFromEnvironment();

}  // namespace quorvane::host
