#include "host/session.h"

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
  if (!attach) return kFalse;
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
