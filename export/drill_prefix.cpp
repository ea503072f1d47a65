#include "export/drill_prefix.h"

#include "platform/file_names.h"

namespace quorvane::exporting {

std::optional<std::string> DrillPrefixRefusal(const std::string& prefix) {
  const std::string head = "The prefix '" + prefix + "' cannot be used: file names ";
  // "\" too on Linux: the files go to Windows machines and CAM tools there,
  // where it would be a folder.
  for (char c : prefix) {
    if (c == '/' || c == '\\') return head + "may not contain '" + std::string(1, c) + "'.";
  }
  for (char c : prefix) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return head + "may not contain control characters.";
  }
  // The names differ only in their digits, which no rule is about: the
  // first pair's name stands for all.
  if (const std::optional<std::string> rule = platform::SystemFileNameRule(prefix + "1-2.drl")) {
    return head + *rule + ".";
  }
  return std::nullopt;
}

}  // namespace quorvane::exporting
