#pragma once
// The names a prefix's drill files take, "prefix<k>-<k+1>.drl": the one rule
// the stale files, the earlier set and the outputs' check all go by.

#include <string>
#include <string_view>

namespace quorvane::exporting {

// Exactly prefix + "<k>-<k+1>.drl", k a layer number from 1, no leading
// zeros: a name this prefix's runs make.
bool IsPrefixDrillFileName(const std::string& name, const std::string& prefix);

// True for "k-(k+1)" with k from 1 in decimal without leading zeros: the
// part of a drill file's name between the prefix and ".drl".
bool IsLayerPairText(std::string_view text);

}  // namespace quorvane::exporting
