#pragma once
// The editor's automation objects as the COM stand-in serves them: thin
// late-bound wrappers over the design model, one COM object per model object
// handed out, so that what a client holds is what the server keeps alive.

#include <memory>

#include "host/automation.h"
#include "sim/com/dispatch_object.h"

namespace quorvane::sim::com {

// The application object, registered in the Running Object Table; its own
// `Application`. The caller owns the returned reference.
IDispatch* MakeApplicationObject(ServerState& state, host::Application& app);

}  // namespace quorvane::sim::com
