#pragma once
// The one attached editor of the process and what the whole program shares
// about it. Attaching is a platform step (the bus client on Linux, the COM
// server on Windows), handed in as a function so the logic never sees which.

#include <cstdint>
#include <functional>
#include <memory>

#include "host/automation.h"

namespace quorvane::host {

// Attaches to an editor that is already running; throws Failure when there is
// none. Never starts one.
using Attacher = std::function<std::shared_ptr<Application>()>;

struct HostState {
  Attacher attach;
  // Empty until the first successful attach, replaced on re-attach, never cleared.
  std::shared_ptr<Application> LayoutSession;
  // Electrical layer count of the open design as last read; 0 until then.
  std::int16_t CurrentLayerCount = 0;
};

// 16-bit booleans as the records of the system hold them.
inline constexpr std::int16_t kTrue = -1;
inline constexpr std::int16_t kFalse = 0;

std::int16_t IsLayoutAlive(const std::shared_ptr<Application>& editor);
std::int16_t ConnectToLayout(std::shared_ptr<Application>& editor, const Attacher& attach);

}  // namespace quorvane::host
