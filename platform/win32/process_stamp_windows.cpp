#include <windows.h>

#include "platform/process_stamp.h"

namespace quorvane::platform {
namespace {

std::uint64_t CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

ProcessStamp CurrentProcess() {
  return {static_cast<std::int64_t>(GetCurrentProcessId()), CreationTime(GetCurrentProcess())};
}

ProcessStamp ProcessById(std::int64_t id) {
  const HANDLE process =
      OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  if (!process) return {};
  DWORD code = 0;
  const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  const std::uint64_t started = CreationTime(process);
  CloseHandle(process);
  return alive ? ProcessStamp{id, started} : ProcessStamp{};
}

bool IsRunning(const ProcessStamp& process) {
  if (process.id <= 0) return false;
  const ProcessStamp now = ProcessById(process.id);
  return now.id == process.id && now.started == process.started;
}

}  // namespace quorvane::platform
