#pragma once
// An attached editor whose every member waits while the editor is busy
// (host/busy_wait.h), whatever carries the calls: both clients hand out
// their objects through it, so the run, the start-up, Refresh, the via
// definitions' import and the put back all wait for a busy editor the same
// way. The reading of many vias makes again only the reads that were
// refused: its plan sees each via's calls exactly as an editor that was
// never busy would have made them.

#include <chrono>
#include <memory>

#include "host/automation.h"
#include "host/busy_wait.h"

namespace quorvane::host {

// editor as it was attached; limit: how long one call may be refused
// (CallTimeouts::busyMs). Null stays null.
std::shared_ptr<Application> WaitWhileBusy(std::shared_ptr<Application> editor,
                                           std::chrono::milliseconds limit);

// The refusals of an editor WaitWhileBusy made, for measurements; null for
// any other editor.
std::shared_ptr<const BusyWait> BusyWaitOf(const std::shared_ptr<Application>& editor);

}  // namespace quorvane::host
