#pragma once
// How a run ended, apart from the run itself, so that what guards a run can
// end it the same way.

namespace quorvane::exporting {

// How the run ended: with the errors its reporter counted, all a caller needs
// to know of it. The command line's exit code follows from the two, never
// from the texts of the messages on the way.
enum class RunOutcome {
  kCompleted,            // the closing message of a run without a reported failure
  kCompletedWithErrors,  // a failure reported by file names, tool tables or files
  kEnded,                // a failure reported, or the folder prompt cancelled
  kCancelled,            // stopped by StopRequested: "Cancelled.", nothing written
  kRefused,              // another run holds the RunLock; nothing touched
  // Written as asked, but the partial-only limit kept no hole of the
  // design's vias in any file: files that hold nothing are no success.
  kNothingKept,
};

}  // namespace quorvane::exporting
