#pragma once
// The stand-in's control surface under COM: a second object in the Running
// Object Table under its own ProgID "LayoutSim.Control", for tests and
// benchmarks. Its members are listed in docs/layout-sim.md.

#include <oaidl.h>

#include "sim/com/server_state.h"
#include "sim/model/sim_application.h"

namespace quorvane::sim::com {

// The caller owns the returned reference.
IDispatch* MakeControlObject(ServerState& state, SimApplication& model);

}  // namespace quorvane::sim::com
