#pragma once
// Starting quorvane-putback, the helper that finishes a run's put back after
// the run's process has ended, from the folder of the running program.

#include <string>

namespace quorvane::platform {

// The helper program, beside the other programs (".exe" on Windows).
inline constexpr const char* kPutBackHelperName = "quorvane-putback";

// Detached, with no standard streams of ours, so that it outlives this
// process and holds nothing of it open. False when it could not be started.
bool StartPutBackHelper(const std::string& journalFolder, const std::string& editor);

}  // namespace quorvane::platform
