#pragma once
// Ending a run from inside one of its steps. Thrown rather than returned so
// that the way out passes the run's guards (unlock, unit) exactly as a
// failure does; only cmdRun catches them.

namespace quorvane::exporting {

// The view's StopRequested answered true (Cancel, or a signal).
struct RunStopped {};

// The step has shown why the run ends; nothing more is to be said.
struct RunReported {};

}  // namespace quorvane::exporting
