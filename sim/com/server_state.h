#pragma once
// What the COM stand-in's objects share beside the design model: what the
// COM layer itself counts and how many objects the clients still hold. The
// operations' counts, faults and delays are the model's.

#include <cstdint>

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

  void ResetCounts() { invokes = nameLookups = enumNexts = 0; }
};

}  // namespace quorvane::sim::com
