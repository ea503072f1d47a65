#pragma once
// Drill files of an earlier run that this run did not replace, such as the
// pairs of a design that had more layers. Named to the user, never deleted:
// they may be someone's on purpose.

#include <string>
#include <string_view>
#include <vector>

#include "export/pair_file_names.h"

namespace quorvane::exporting {

// The file names (no folder) in exportFolder of the form prefix + "k-(k+1)"
// + ".drl" (k from 1, no leading zeros), and the prefix's job file, that are
// regular files and are not among written (full paths as the run made them,
// its job file included when it wrote one), sorted. A folder that cannot be
// listed gives none.
std::vector<std::string> StaleDrillFiles(const std::string& exportFolder, const std::string& prefix,
                                         const std::vector<std::string>& written);

// "Older drill files not written by this run: PVias11-12.drl, PVias12-13.drl"
std::string StaleFilesText(const std::vector<std::string>& names);

inline constexpr const char* kStaleFilesLead = "Older drill files not written by this run: ";

}  // namespace quorvane::exporting
