#pragma once
// SIGINT, SIGTERM, SIGHUP and every other signal whose default would end the
// process (SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
// SIGPROF, SIGPOLL) turned from "end the process now" into a request to
// stop: a run asked this way stops between two editor calls and leaves
// through its guards, so the editor is never left locked or in millimetres.
// SIGPIPE is ignored: a reader that went away makes writes fail instead.
// Shared by the command line (which polls) and the window (which is called
// back from its event loop).

#include <QObject>
#include <functional>
#include <memory>

namespace quorvane::platform {

class StopSignals {
 public:
  // Catches the signals for the lifetime of the object; one object per
  // process. Needs a QCoreApplication for OnSignal only.
  StopSignals();
  ~StopSignals();  // gives the signals their previous handling back
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The first signal that arrived, 0 while none has. Later ones are caught
  // too but change nothing, so a second Ctrl-C cannot cut the guards short.
  int received() const;
  bool requested() const { return received() != 0; }

  // callback(signal) from the event loop after each signal.
  void OnSignal(std::function<void(int signal)> callback);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The exit code of a program that ended on signal: 128 + its number.
inline int SignalExitCode(int signal) { return 128 + signal; }

// How a program with windows ends on a stop signal, wherever it waits:
// stopRun asks a run that is going to stop (a call the editor does not
// answer is then given up on), and every event loop is told to end, those
// of message boxes, the folder picker and dialogs too, and no new one runs,
// so the program's exec returns 128 + the signal once the run has left
// through its guards. Needs a QCoreApplication.
void EndProgramOnSignal(StopSignals& stopSignals, std::function<void()> stopRun);

}  // namespace quorvane::platform
