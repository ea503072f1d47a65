#include "export/pair_file_names.h"

#include <optional>

namespace quorvane::exporting {
namespace {

// A layer number as the names write it: decimal, from 1, no leading zero.
std::optional<unsigned long long> LayerNumber(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.front() == '0') return std::nullopt;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return std::stoull(std::string(text));
}

}  // namespace

// Exactly the form this prefix's files take: the prefix, "k-(k+1)" with k
// from 1, ".drl". A looser match took another prefix's files for ours
// ("Board21-2.drl" is Board2's, not Board's) and named files no run makes
// ("PV9-8.drl", "PV0-0.drl", "PV1-1.drl").
bool IsPrefixDrillFileName(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kExtension = ".drl";
  if (name.size() < prefix.size() + kExtension.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (!std::string_view(name).ends_with(kExtension)) return false;
  const std::string_view middle =
      std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kExtension.size());
  return IsLayerPairText(middle);
}

bool IsLayerPairText(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const auto start = LayerNumber(text.substr(0, dash));
  const auto end = LayerNumber(text.substr(dash + 1));
  return start && end && *end == *start + 1;
}

}  // namespace quorvane::exporting
