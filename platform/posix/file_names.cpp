// Linux takes every name that holds no "/" and no NUL, which the caller's
// rules of every system refuse already, up to 255 bytes a name and 4096 a
// path; letter case makes two names two files.

#include <climits>

#include "platform/file_names.h"

namespace quorvane::platform {

std::optional<std::string> SystemFileNameRule(const std::string&) { return std::nullopt; }

std::optional<std::string> SystemNameLengthRule(const std::string& folder,
                                                const std::string& name) {
  // NAME_MAX and PATH_MAX: what ext4, tmpfs and most others take; a file
  // system that takes less still fails cleanly when the file is made.
  if (name.size() > NAME_MAX) {
    return std::to_string(name.size()) + " bytes; at most " + std::to_string(NAME_MAX) + " here";
  }
  const std::size_t path = folder.size() + 1 + name.size();
  if (!folder.empty() && path >= PATH_MAX) {
    return "a path of " + std::to_string(path) + " bytes; at most " + std::to_string(PATH_MAX - 1) +
           " here";
  }
  return std::nullopt;
}

bool SamePathText(const std::string& a, const std::string& b) { return a == b; }

}  // namespace quorvane::platform
