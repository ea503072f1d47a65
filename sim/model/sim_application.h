#pragma once
// The stand-in editor in process: the automation interface over one board
// and the control interface that tests and scripts use beside it. The bus
// server serves exactly this object; unit tests use it directly.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/automation.h"
#include "sim/model/board.h"
#include "sim/model/control.h"

namespace quorvane::sim {

namespace detail {
struct SimCore;
}

struct SimOptions {
  std::string camDir;  // what GetConfigParamString answers when hasCamDir
  bool hasCamDir = false;
  // Called by a fault rule with exitProcess; empty means std::_Exit(3). When
  // it returns (as a test's hook does), the call fails as a plain fault.
  std::function<void()> exitHook;
};

class SimApplication : public host::Application, public Control {
 public:
  explicit SimApplication(SimOptions options = {});
  ~SimApplication() override;

  // Opens a board file as the active design: FullName is its absolute path,
  // Name its file name, the unit the file's UNITS line names (mils without
  // one). Throws Failure (53 when missing, 321 with line and reason when
  // unreadable or beyond the ReadLimits) and keeps the previous design then.
  // Design objects handed out before keep reading the design they came from.
  void OpenBoard(const std::string& path) override;
  // Opens a board held in memory, as if read from fullPath.
  void OpenBoard(Board board, std::string fullPath);
  // Back to no open design.
  void CloseBoard();

  // host::Application
  std::string Name() override;
  std::string GetConfigParamString(const std::string& section, const std::string& key,
                                   const std::string& fallback) override;
  void lockserver() override;
  void unlockserver() override;
  // Never fails for want of a design; the design's members do (91).
  std::shared_ptr<host::Design> ActiveDocument() override;

  // Control
  // Every operation by name, uncalled ones with 0.
  std::map<std::string, std::int64_t> CallCounts() const override;
  // Refuses an unknown operation name with Failure 5.
  std::int64_t CallCount(const std::string& operation) const override;
  void ResetCallCounts() override;
  std::int32_t LockDepth() const override;
  std::int16_t CurrentUnit() const override;
  // The open design's definitions, spans resolved (a through via as 1 to the
  // layer count), drill in millimetres, stack lines as the board holds them.
  std::vector<ViaDefinitionInfo> ViaDefinitions() const override;
  // One rule per operation: a new rule replaces the operation's old one. An
  // unknown operation name or a negative `after` is refused with Failure 5.
  void InjectFault(const FaultRule& rule) override;
  void ClearFaults() override;
  // Every later call of the operation waits that long before it is served,
  // as an editor busy with something else would: the thread that serves the
  // transport waits, so nothing else is answered meanwhile. 0 or less ends
  // the delay; ClearFaults leaves delays in force. An unknown operation name
  // is refused with Failure 5.
  void DelayOperation(const std::string& operation, std::int32_t milliseconds) override;
  // What a delayed call does instead of sleeping out its delay, for a test
  // in this process that wants to see which calls wait and for how long
  // without timing them on a loaded machine; an empty one sleeps again.
  void SetDelayWait(std::function<void(std::chrono::milliseconds)> wait);
  // Busy refuses before the delay and the count: a busy editor answers at
  // once that it cannot take the call. A negative time is refused with 5.
  void SetBusy(std::int32_t milliseconds, const std::string& kind) override;
  std::int64_t RefusedCount() const override;
  // For a transport that refuses calls before they reach the model (a COM
  // server's message filter): the kind of refusal while busy, counted as
  // one; nothing once the busy time is over.
  std::optional<BusyKind> RefuseIfBusy();

 private:
  std::string camDir_;
  bool hasCamDir_;
  std::shared_ptr<detail::SimCore> core_;
};

}  // namespace quorvane::sim
