#pragma once
// The drill files of a prefix that the folder held before a run replaced
// them, read back in whatever number format they were written: their
// header says the unit, which zeros are kept and the digits, so that a set
// written in inches is compared with a new one in millimetres, not misread.

#include <optional>
#include <string>
#include <vector>

#include "export/written_hits.h"

namespace quorvane::exporting {

// The drill files of this prefix in the folder before the run replaced any.
struct EarlierSet {
  std::vector<WrittenFile> files;       // read back, by name
  std::vector<std::string> unreadable;  // named like ours but not our Excellon; skipped
  bool Any() const { return !files.empty() || !unreadable.empty(); }
};

// Reads every file of the folder that IsPrefixDrillFileName
// (export/pair_file_names.h) takes. A folder that cannot be listed has no
// earlier set.
EarlierSet ReadEarlierSet(const std::string& folder, const std::string& prefix);

// A drill file's bytes in the form this program writes, in any of its
// formats: M48, comment lines such as the attributes and ";FILE_FORMAT=a:b",
// one unit line (METRIC or INCH, then TZ or LZ, then the digits as a
// pattern "000.000" where given), %, tool lines in the body, X..Y.. hits,
// M30, CR LF. Without a pattern or comment, METRIC has 3.3 digits and INCH
// 2.4, as readers take them. nullopt for anything else, and for a header
// whose pattern and comment disagree: a format that cannot be told. The
// file's format is its coordinates' grid; its sizes are in millimetres.
std::optional<WrittenFile> ReadOurDrillText(const std::string& bytes, std::string name);

}  // namespace quorvane::exporting
