// Linux takes every name that holds no "/" and no NUL, which the caller's
// rules of every system refuse already; letter case makes two names two
// files.

#include "platform/file_names.h"

namespace quorvane::platform {

std::optional<std::string> SystemFileNameRule(const std::string&) { return std::nullopt; }

bool SamePathText(const std::string& a, const std::string& b) { return a == b; }

}  // namespace quorvane::platform
