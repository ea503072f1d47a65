#include "platform/win32/stop_events.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace quorvane::platform {
namespace {

std::atomic<int> firstEvent{0};

BOOL WINAPI OnConsoleEvent(DWORD event) {
  int signal = 0;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      signal = SIGINT;
      break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      signal = SIGTERM;
      break;
    default:
      return FALSE;
  }
  int none = 0;
  firstEvent.compare_exchange_strong(none, signal);
  if (signal == SIGTERM) {
    // The system ends the process once this returns (or after about five
    // seconds): give the run that time to stop between two editor calls and
    // unlock the editor. The process usually exits while this waits.
    Sleep(4500);
  }
  return TRUE;
}

}  // namespace

WinStopEvents::WinStopEvents() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

WinStopEvents::~WinStopEvents() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

int WinStopEvents::received() const { return firstEvent.load(); }

}  // namespace quorvane::platform
