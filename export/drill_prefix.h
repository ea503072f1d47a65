#pragma once
// Whether the drill files can be named from a prefix: "<prefix><start>-<end>.drl"
// in the export folder, and nowhere else.

#include <optional>
#include <string>

namespace quorvane::exporting {

// Why prefix cannot name the drill files, as the message to show; nullopt
// for a usable prefix. Everywhere a path separator would put the files in
// another folder and a control character into the name; each system adds
// its own rules (platform/file_names.h).
std::optional<std::string> DrillPrefixRefusal(const std::string& prefix);

}  // namespace quorvane::exporting
