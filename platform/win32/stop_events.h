#pragma once
// Ctrl-C, Ctrl-Break and the closing of the console turned from "end the
// process now" into a request to stop, as the stop signals do on Linux: a
// run asked this way stops between two editor calls and leaves through its
// guards, so the editor is never left locked or in millimetres.

namespace quorvane::platform {

class WinStopEvents {
 public:
  // Catches the console events for the lifetime of the object; one per process.
  WinStopEvents();
  ~WinStopEvents();
  WinStopEvents(const WinStopEvents&) = delete;
  WinStopEvents& operator=(const WinStopEvents&) = delete;

  // The first event as the signal number a Linux program would have got:
  // SIGINT for Ctrl-C and Ctrl-Break, SIGTERM for closing the console,
  // logging off or shutting down; 0 while none arrived. The command line
  // exits with 128 + that number, as on Linux.
  int received() const;
};

}  // namespace quorvane::platform
