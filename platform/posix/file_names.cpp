// Linux takes every name that holds no "/" and no NUL, which the caller's
// rules of every system refuse already.

#include "platform/file_names.h"

namespace quorvane::platform {

std::optional<std::string> SystemFileNameRule(const std::string&) { return std::nullopt; }

}  // namespace quorvane::platform
