#include <signal.h>
#include <unistd.h>
#include <cerrno>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/process_stamp.h"

namespace quorvane::platform {
namespace {

// /proc/<id>/stat: "id (name) state ..." with the start time as field 22;
// the name may hold blanks and parentheses, so the fields count from the
// last ')'.
bool ReadStat(std::int64_t id, char& state, std::uint64_t& started) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  fields >> state;
  std::string skipped;
  // Fields 4 to 21 lie between the state and the start time.
  for (int i = 4; i <= 21; ++i) fields >> skipped;
  fields >> started;
  return !fields.fail();
}

}  // namespace

ProcessStamp CurrentProcess() { return ProcessById(static_cast<std::int64_t>(::getpid())); }

ProcessStamp ProcessById(std::int64_t id) {
  char state = 0;
  std::uint64_t started = 0;
  if (id <= 0 || !ReadStat(id, state, started)) return {};
  return {id, started};
}

bool IsRunning(const ProcessStamp& process) {
  if (process.id <= 0) return false;
  char state = 0;
  std::uint64_t started = 0;
  if (!ReadStat(process.id, state, started)) {
    // No process table to read: the id alone, as well as it can be told.
    return ::kill(static_cast<pid_t>(process.id), 0) == 0 || errno == EPERM;
  }
  return started == process.started && state != 'Z' && state != 'X';
}

}  // namespace quorvane::platform
