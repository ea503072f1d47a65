#pragma once
// How a run that got as far as writing ends: the record for its report and
// the one message that closes it, picked from what the run found.

#include <cstddef>
#include <string>

#include "export/run.h"

namespace quorvane::exporting {

// What the closing message is picked from, read off the run before its
// pairs and checks are handed to the record.
struct ClosingFacts {
  bool dryRun = false;
  bool reported = false;  // an error was reported since the run took the editor
  bool written = false;   // the writer reported nothing
  std::size_t filesDone = 0;
  bool partialOnly = false;
  bool anyHit = false;      // a via of a pair has a hole
  bool anyKept = false;     // a file has a tool
  std::string limitText;    // the size limit in the locale
  std::string jobFileName;  // the job file placed with the set; "" for none
  std::string findings;     // the checks' sentence; "" for none
  std::string noDrill;      // the vias without a drill size; "" for none
};

struct Closing {
  std::string caption;  // the status line
  std::string text;     // the message
  RunOutcome outcome;
};

// The status and the message that end a run, and its outcome.
Closing ClosingOf(const ClosingFacts& facts);

}  // namespace quorvane::exporting
