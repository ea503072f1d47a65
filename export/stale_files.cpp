#include "export/stale_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "export/job_file.h"
#include "platform/file_access.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;

namespace {

// A layer number as the names write it: decimal, from 1, no leading zero.
std::optional<unsigned long long> LayerNumber(std::string_view text) {
  if (text.empty() || text.size() > 18 || text.front() == '0') return std::nullopt;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return std::stoull(std::string(text));
}

// Exactly the form this prefix's files take: the prefix, "k-(k+1)" with k
// from 1, ".drl". A looser match took another prefix's files for ours
// ("Board21-2.drl" is Board2's, not Board's) and named files no run makes
// ("PV9-8.drl", "PV0-0.drl", "PV1-1.drl").
bool MatchesPattern(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kExtension = ".drl";
  if (name.size() < prefix.size() + kExtension.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (!std::string_view(name).ends_with(kExtension)) return false;
  const std::string_view middle =
      std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kExtension.size());
  return IsLayerPairText(middle);
}

}  // namespace

bool IsLayerPairText(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) return false;
  const auto start = LayerNumber(text.substr(0, dash));
  const auto end = LayerNumber(text.substr(dash + 1));
  return start && end && *end == *start + 1;
}

std::vector<std::string> StaleDrillFiles(const std::string& exportFolder, const std::string& prefix,
                                         const std::vector<std::string>& written) {
  std::set<std::string> ours;
  for (const std::string& path : written)
    ours.insert(platform::Utf8FromPath(platform::PathFromUtf8(path).filename()));
  std::vector<std::string> stale;
  // A folder that cannot be listed has no stale files to tell of.
  for (const std::string& name :
       platform::FileNamesIn(exportFolder).value_or(std::vector<std::string>{})) {
    // The job file is one file of the set: one a run without it left lists
    // files and layers that are no longer this set's.
    const bool ofTheSet = MatchesPattern(name, prefix) || name == JobFileName(prefix);
    if (ofTheSet && !ours.count(name)) stale.push_back(name);
  }
  std::sort(stale.begin(), stale.end());
  return stale;
}

std::string StaleFilesText(const std::vector<std::string>& names) {
  std::string text = kStaleFilesLead;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

}  // namespace quorvane::exporting
