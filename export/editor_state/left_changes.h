#pragma once
// Putting an editor back that a run left locked or in millimetres: the run
// was killed, or its process had to end while the editor did not answer.
// Whoever attaches next (a run, the window at start-up or Refresh, the helper
// a run hands over to) looks at the editor's journal record first.

#include <cstdint>
#include <string>
#include <vector>

#include "export/editor_state/editor_journal.h"
#include "host/automation.h"

namespace quorvane::exporting {

// "mils", "inches", "millimetres"; "unit N" for a code the editor alone knows.
std::string UnitName(std::int16_t code);

enum class LeftState {
  kNone,     // no record, or one that needed nothing done
  kPutBack,  // the editor was put back and the record cleared
  kHeld,     // a live process holds the record: its run (or helper) is going
  kFailed,   // the editor refused: the record stays, messages say what is left
};

struct LeftOutcome {
  LeftState state = LeftState::kNone;
  std::vector<std::string> messages;  // for the user, in order
};

// Puts the attached editor back when its record was left by a process that
// no longer runs, or by an earlier run of this process that broke off: the
// unlock once (unless the unlock is still on its way to the editor), then
// the recorded unit, then one message saying what was done. Never touches a
// record a live process holds, nor another editor's. A call that fails keeps
// the record for the next try. On the way it clears the records of other
// editors that the transport proves ended and no live process holds: they
// can never be put back, and would otherwise stay for good.
LeftOutcome PutBackLeftChanges(EditorJournal& journal, host::Application& app);

// What a record of a process that ended still leaves to be done, for the
// helper that finishes a run's put back after the run's process has gone.
// waitQueued: the editor's queue still holds the run's own unlock and unit
// restore (on a transport that keeps them): they are waited for, not sent
// again. Throws the editor's Failure.
void FinishPutBack(EditorJournal& journal, const JournalRecord& record, host::Application& app,
                   bool waitQueued);

}  // namespace quorvane::exporting
