#include "export/stale_files.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/file_access.h"

namespace quorvane::exporting {
namespace fs = std::filesystem;

namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Exactly the form this prefix's files take: the prefix, "N-M", ".drl". A
// looser match (any "-" before ".drl") took other prefixes' files for ours
// when the prefix was empty.
bool MatchesPattern(const std::string& name, const std::string& prefix) {
  constexpr std::string_view kExtension = ".drl";
  if (name.size() < prefix.size() + kExtension.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  if (!std::string_view(name).ends_with(kExtension)) return false;
  const std::string_view middle =
      std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - kExtension.size());
  const std::size_t dash = middle.find('-');
  return dash != std::string_view::npos && AllDigits(middle.substr(0, dash)) &&
         AllDigits(middle.substr(dash + 1));
}

}  // namespace

std::vector<std::string> StaleDrillFiles(const std::string& exportFolder, const std::string& prefix,
                                         const std::vector<std::string>& written) {
  std::set<std::string> ours;
  for (const std::string& path : written)
    ours.insert(platform::Utf8FromPath(platform::PathFromUtf8(path).filename()));
  std::vector<std::string> stale;
  // A folder that cannot be listed has no stale files to tell of.
  for (const std::string& name :
       platform::FileNamesIn(exportFolder).value_or(std::vector<std::string>{})) {
    if (MatchesPattern(name, prefix) && !ours.count(name)) stale.push_back(name);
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
