#pragma once
// What tests and scripts may ask of the stand-in editor beside the automation
// interface: counters, lock depth, current unit, via definitions, fault
// injection, delays and another board. The model answers all of it, so both
// transports' control objects serve the same rules under the same operation
// names.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvane::sim {

struct FaultRule {
  // Operation name as counted, e.g. "Via.PositionX" (see the README's list).
  std::string operation;
  // The rule fires on call number after+1 of that operation and every call after it.
  std::int64_t after = 0;
  std::int32_t number = 0;
  std::string description;
  // Instead of failing, the process ends at once, as a crashing editor would.
  bool exitProcess = false;
};

struct ViaDefinitionInfo {
  std::string name;
  double drillMillimetres = 0;
  std::int32_t startLayer = 0;
  std::int32_t endLayer = 0;
  std::vector<std::string> stackLines;  // as in the file, e.g. "-2 0.4 R"
};

// How a busy editor refuses a call, as a server's message filter answers:
// "retrylater" (SERVERCALL_RETRYLATER) or "rejected" (SERVERCALL_REJECTED).
enum class BusyKind { kRetryLater, kRejected };
std::optional<BusyKind> BusyKindFromName(const std::string& name);
const char* BusyKindName(BusyKind kind);

class Control {
 public:
  virtual ~Control() = default;
  virtual std::map<std::string, std::int64_t> CallCounts() const = 0;
  virtual std::int64_t CallCount(const std::string& operation) const = 0;
  virtual void ResetCallCounts() = 0;
  virtual std::int32_t LockDepth() const = 0;
  // The design's unit code; 0 when no design is open.
  virtual std::int16_t CurrentUnit() const = 0;
  virtual std::vector<ViaDefinitionInfo> ViaDefinitions() const = 0;
  virtual void InjectFault(const FaultRule& rule) = 0;
  virtual void ClearFaults() = 0;
  virtual void DelayOperation(const std::string& operation, std::int32_t milliseconds) = 0;
  virtual void OpenBoard(const std::string& path) = 0;
  // For that long every automation call is refused as busy, as a dialog
  // open in the editor would have it refused; 0 ends it at once. kind names
  // a BusyKind ("retrylater", "rejected"); any other is refused with 5.
  virtual void SetBusy(std::int32_t milliseconds, const std::string& kind) = 0;
  // Calls refused as busy; never part of the operations' counts.
  virtual std::int64_t RefusedCount() const = 0;
};

}  // namespace quorvane::sim
