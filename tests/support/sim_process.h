#pragma once
// The stand-in editor as a separate process for end-to-end tests: starts
// layout-sim (path from $QUORVANE_LAYOUT_SIM, which quorvane_add_test sets)
// on the test's session bus and waits until it owns the editor's name.
// Tests using it are registered with the BUS flag, so each suite has a
// private bus, and need a QCoreApplication (link quorvane_test_main).
//
//   testsupport::TempFolder folder;
//   testsupport::SimProcess sim({.board = testsupport::WriteSmallBoard(folder)});
//   auto editor = platform::AttachDbusEditor();
//   ...
//   sim.Kill();   // or Freeze()/Thaw(), Stop(); the destructor always cleans up

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::testsupport {

struct SimStart {
  std::string board = {};   // empty: runs with no open design
  std::string camDir = {};  // empty: no --cam-dir
  std::vector<std::string> extraArgs = {};
  int readyTimeoutMs = 10000;
};

// $QUORVANE_LAYOUT_SIM; throws std::runtime_error when it is not set.
std::string LayoutSimPath();

class SimProcess {
 public:
  SimProcess();  // nothing started yet
  explicit SimProcess(const SimStart& start);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts layout-sim and returns once this very process owns the editor's
  // name. Throws std::runtime_error, with what layout-sim wrote to stderr,
  // when it ends first or takes longer than readyTimeoutMs. One process per
  // object; a started one is stopped first.
  void Start(const SimStart& start);

  std::int64_t pid() const;  // 0 when not running
  bool running() const;

  // Ends it gracefully: the control interface's Quit, then SIGTERM, then
  // SIGKILL, each given graceMs. A frozen process is thawed first. Returns
  // once the process has ended and its bus name is free again.
  void Stop(int graceMs = 3000);
  // SIGKILL, as a crash would end it; returns once its bus name is free.
  void Kill();
  // SIGSTOP / SIGCONT: a frozen editor keeps its name but answers nothing.
  void Freeze();
  void Thaw();

  // After the process has ended: its exit code (-1 when it was killed by a signal).
  int exitCode() const;
  // Everything it has written to stderr so far.
  std::string errorOutput();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct SimRun {
  bool finished = false;  // false: still running at the timeout (then killed)
  int exitCode = -1;
  std::string errorOutput;
};

// Runs layout-sim with the arguments until it ends, for its refusals (bad
// board, name already owned). A layout-sim that does start is killed at the
// timeout.
SimRun RunLayoutSim(const std::vector<std::string>& args, int timeoutMs = 10000);

}  // namespace quorvane::testsupport
