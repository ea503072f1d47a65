#pragma once
// Which process a record belongs to, told apart from a later process that
// happens to get the same id: the id and the moment the process started.
// Plain C++; each platform answers from its own process table.

#include <cstdint>
#include <string>

namespace quorvane::platform {

struct ProcessStamp {
  std::int64_t id = 0;
  std::uint64_t started = 0;  // in the platform's own clock ticks; 0 unknown
  friend bool operator==(const ProcessStamp&, const ProcessStamp&) = default;
};

ProcessStamp CurrentProcess();
// The stamp of another process by its id; id 0 when there is no such process.
ProcessStamp ProcessById(std::int64_t id);
// True while the process the stamp names still runs (a zombie has ended).
bool IsRunning(const ProcessStamp& process);

}  // namespace quorvane::platform
