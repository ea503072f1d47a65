#pragma once
// What the COM stand-in's objects share beside the design model: what the
// COM layer itself counts, the injected delays, and how many objects the
// clients still hold.

#include <array>
#include <cstdint>

#include "sim/model/operations.h"

namespace quorvane::sim::com {

struct ServerState {
  // Calls that reached the automation objects (the control object's own
  // calls are not counted): IDispatch::Invoke, GetIDsOfNames, and
  // IEnumVARIANT::Next.
  std::int64_t invokes = 0;
  std::int64_t nameLookups = 0;
  std::int64_t enumNexts = 0;
  // Designs, collections, enumerators, vias and layers alive in the server:
  // each one a client has not yet released.
  std::int64_t liveObjects = 0;
  // Milliseconds each call of an operation waits before it answers, as an
  // editor busy with something else would; 0 is none.
  std::array<std::int32_t, kOpCount> delays{};

  // Waits out the operation's delay; every automation member starts with it.
  void Delay(Op op) const;
  void ResetCounts() { invokes = nameLookups = enumNexts = 0; }
};

}  // namespace quorvane::sim::com
