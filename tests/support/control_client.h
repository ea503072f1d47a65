#pragma once
// The stand-in editor's control interface seen from a test or a benchmark,
// as the same sim::Control the in-process model offers, so a check can run
// against either. Found on the session bus like the editor itself; every
// call is one blocking bus call and failures are quorvane::Failure, as in
// the bus client. Needs a QCoreApplication.

#include <cstdint>
#include <memory>

#include "sim/model/control.h"

namespace quorvane::testsupport {

class ControlClient : public sim::Control {
 public:
  // Binds to the process that owns the editor's name now; throws Failure 429
  // when there is none.
  explicit ControlClient(int timeoutMs = 5000);
  ~ControlClient() override;

  std::map<std::string, std::int64_t> CallCounts() const override;
  std::int64_t CallCount(const std::string& operation) const override;
  void ResetCallCounts() override;
  std::int32_t LockDepth() const override;
  std::int16_t CurrentUnit() const override;
  std::vector<sim::ViaDefinitionInfo> ViaDefinitions() const override;
  void InjectFault(const sim::FaultRule& rule) override;
  void ClearFaults() override;
  void DelayOperation(const std::string& operation, std::int32_t milliseconds) override;
  void SetBusy(std::int32_t milliseconds, const std::string& kind) override;
  std::int64_t RefusedCount() const override;
  // The path as the stand-in's process sees it (relative to its folder).
  void OpenBoard(const std::string& path) override;

  // Objects the editor has handed out and not had back.
  std::uint64_t HandleCount() const;
  std::int32_t ProcessId() const;
  // Asks the editor to end; it answers first.
  void Quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::testsupport
