#pragma once
// The COM stand-in as a separate process for the Windows end-to-end suites:
// layout-sim.exe (path from $QUORVANE_LAYOUT_SIM) started with a board, and
// its control object reached through the Running Object Table. Both need COM
// initialised on the calling thread (com_test_main.cpp does it).

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/model/control.h"

namespace quorvane::testsupport {

struct SimStart {
  std::string board = {};  // UTF-8; empty: no open design
  std::string camDir = {};
  std::vector<std::string> extraArgs = {};
  int readyTimeoutMs = 15000;
};

struct SimRun {
  bool finished = false;
  int exitCode = -1;
  std::string errorOutput;
};

std::string LayoutSimPath();

// Runs layout-sim.exe to its end (or kills it at the timeout), for its
// refusals and its registration steps.
SimRun RunLayoutSim(const std::vector<std::string>& args, int timeoutMs = 15000);

// The control object of the stand-in that holds the place now.
class ComControl : public sim::Control {
 public:
  // Throws Failure 429 when no control object is registered.
  ComControl();
  ~ComControl() override;
  ComControl(const ComControl&) = delete;
  ComControl& operator=(const ComControl&) = delete;

  std::map<std::string, std::int64_t> CallCounts() const override;
  void ResetCallCounts() override;
  std::int32_t LockDepth() const override;
  std::int16_t CurrentUnit() const override;
  std::vector<sim::ViaDefinitionInfo> ViaDefinitions() const override;
  void InjectFault(const sim::FaultRule& rule) override;
  void ClearFaults() override;
  // Also the COM layer's own counters: "COM.Invoke", "COM.GetIDsOfNames", "COM.Next".
  std::int64_t CallCount(const std::string& operation) const override;
  void DelayOperation(const std::string& operation, std::int32_t milliseconds) override;
  void OpenBoard(const std::string& path) override;
  void SetBusy(std::int32_t milliseconds, const std::string& kind) override;
  std::int64_t RefusedCount() const override;
  // The COM stand-in's own: the VARIANT types it answers in.
  void SetAnswerType(const std::string& kind);

  std::int32_t HandleCount() const;
  std::int32_t ProcessId() const;
  void Quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The control's HandleCount once it reaches want, or after 5 s what it is
// then: the client gives objects back from its editor thread, a moment after
// their handles are dropped.
std::int32_t SettledHandleCount(ComControl& control, std::int32_t want);

class ComSimProcess {
 public:
  ComSimProcess() = default;
  explicit ComSimProcess(const SimStart& start) { Start(start); }
  ~ComSimProcess();
  ComSimProcess(const ComSimProcess&) = delete;
  ComSimProcess& operator=(const ComSimProcess&) = delete;

  // Returns once this very process answers as the control object. Throws
  // std::runtime_error with its error output when it ends first.
  void Start(const SimStart& start);
  bool running() const;
  // Quit through the control, then TerminateProcess; waits for the end.
  void Stop();
  // TerminateProcess, as a crash would end it.
  void Kill();
  // Suspends every thread of it, as a hung editor; Thaw resumes them. Its
  // control object does not answer meanwhile.
  void Freeze();
  void Thaw();
  int exitCode() const;
  ComControl& control();

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  std::unique_ptr<ComControl> control_;
  std::string errorFile_;
  bool frozen_ = false;

  void Suspend(bool suspend);
};

}  // namespace quorvane::testsupport
