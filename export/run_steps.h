#pragma once
// The steps of a run that holds the one-run lock, in the order RunLocked
// takes them: prepare, read, put back, write, close. A step that ends the
// run has shown why and returns the outcome; nullopt goes on to the next.
// A step throws RunStopped or RunReported (export/run_end.h), or a Failure,
// when the run must end through the guards.

#include <optional>
#include <string>
#include <vector>

#include "export/editor_state/editor_changes.h"
#include "export/run.h"
#include "export/run_state.h"

namespace quorvane::exporting {

// Shows message, says on the view why the run ended, and ends it.
RunOutcome EndWith(RunView& view, const Services& services, const std::string& message);

// Throws RunStopped when the view asks to stop.
void StopPoint(RunView& view);

// The editor's through vias, the export folder, the size limit (stored), the
// checks' limits and the offsets: all the run needs before it switches the
// editor. Throws Failure for an offset that is no number.
std::optional<RunOutcome> Prepare(RunState& run);

// Switches the editor to millimetres through changes, reads the pairs and
// names the files; the editor is still the run's when it returns.
void Read(RunState& run, EditorChanges& changes);

// Gives the editor back, then the last chance to stop or to refuse the
// outputs before any file is touched.
std::optional<RunOutcome> PutBack(RunState& run, EditorChanges& changes);

// The tools, the checks and, unless checking only, the set in the folder.
void Write(RunState& run);

// The record for the report and the one closing message.
RunOutcome Close(RunState& run);

// The steps in their order, under the editor's lock. What could not be put
// back is left in putBackProblems for cmdRun to say after the run's own
// message.
RunOutcome RunLocked(RunContext& context, const RunInputs& inputs, RunView& view,
                     std::vector<std::string>& putBackProblems);

}  // namespace quorvane::exporting
