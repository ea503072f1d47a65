#pragma once
// Ending a run from inside one of its steps. Thrown rather than returned so
// that the way out passes the run's guards (unlock, unit) exactly as a
// failure does; only cmdRun catches them.

#include <string>
#include <vector>

namespace quorvane::exporting {

// The view's StopRequested answered true (Cancel, or a signal).
struct RunStopped {};

// The step found why the run must end, in the words the user is to read.
// cmdRun shows them only once the guards have let go of the editor: a
// message box left open must not keep the design locked and in millimetres.
struct RunReported {
  std::vector<std::string> reports;
};

}  // namespace quorvane::exporting
