#pragma once
// Whether the run's files can be named at all for the length of their
// names: a prefix of some hundred characters passes every other rule, and
// only the rename that puts the finished files in place would find out.

#include <cstdint>
#include <optional>
#include <string>

namespace quorvane::exporting {

// Why the files named from prefix in folder would be too long for this
// system, as the message to show ("The file name '...' cannot be used
// (File name too long: ...)."); nullopt when they are not. layerCount 0
// (not known yet) judges the first pair's name; otherwise the longest pair's
// name, "<prefix><n-1>-<n>.drl". withJobFile adds "<prefix>drill.gbrjob".
// folder may be empty (not settled yet): the names are judged against the
// working folder then. The limits are the system's (SystemPathLengthRule).
std::optional<std::string> DrillNameLengthRefusal(const std::string& folder,
                                                  const std::string& prefix,
                                                  std::int32_t layerCount, bool withJobFile);

}  // namespace quorvane::exporting
