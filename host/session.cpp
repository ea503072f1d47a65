#include "host/session.h"

#include "host/call_wait.h"

namespace quorvane::host {

std::int16_t IsLayoutAlive(const std::shared_ptr<Application>& editor) {
  if (!editor) return kFalse;
  try {
    (void)editor->Name();
    return kTrue;
  } catch (...) {
    return kFalse;
  }
}

std::int16_t ConnectToLayout(std::shared_ptr<Application>& editor, const Attacher& attach) {
  if (IsLayoutAlive(editor)) return kTrue;
  // The liveness question was given up on for a stop: attaching afresh
  // would only give the stopped program one more call to wait for.
  if (!attach || CallGivenUp()) return kFalse;
  try {
    std::shared_ptr<Application> attached = attach();
    if (!attached) return kFalse;
    editor = std::move(attached);
    return kTrue;
  } catch (...) {
    return kFalse;
  }
}

}  // namespace quorvane::host
