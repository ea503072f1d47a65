#pragma once
// What every automation object of one stand-in shares: the call counters,
// the injected faults and delays, the lock depth and the open design. Objects handed out
// keep it alive, so a design or via held past its application stays usable.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/model/board.h"
#include "sim/model/control.h"
#include "sim/model/operations.h"

namespace quorvane::sim::detail {

struct OpenDesign {
  Board board;
  std::string fullName;
  std::string name;
};

struct SimCore {
  std::function<void()> exitHook;
  std::array<std::int64_t, kOpCount> counts{};
  std::array<std::optional<FaultRule>, kOpCount> faults;
  bool anyFault = false;
  // Milliseconds each call of an operation waits before it is served; 0 is none.
  std::array<std::int32_t, kOpCount> delays{};
  // How a delayed call waits; empty: it sleeps.
  std::function<void(std::chrono::milliseconds)> wait;
  std::int32_t lockDepth = 0;
  std::shared_ptr<OpenDesign> design;
  // Busy until then, refusing every automation call in its way.
  std::chrono::steady_clock::time_point busyUntil;
  BusyKind busyKind = BusyKind::kRetryLater;
  std::int64_t refused = 0;

  // The kind of refusal while busy, counting it; nothing once it is over.
  std::optional<BusyKind> RefuseIfBusy();
  // Refuses the call while busy (Failure::EditorBusy with the kind's name),
  // then waits out op's delay, counts the call and fires op's fault rule if
  // the call is past the rule's threshold. Every automation member starts
  // with it.
  void Enter(Op op);
};

}  // namespace quorvane::sim::detail
