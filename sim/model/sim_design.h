#pragma once
// The design, via collection and via objects of the stand-in.

#include <memory>

#include "host/automation.h"
#include "sim/model/sim_core.h"

namespace quorvane::sim::detail {

// design may be null: every member then fails as with no open design.
std::shared_ptr<host::Design> MakeDesign(std::shared_ptr<SimCore> core,
                                         std::shared_ptr<OpenDesign> design);

}  // namespace quorvane::sim::detail
