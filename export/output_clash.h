#pragma once
// Whether two outputs of one run would be one file: the drill files, the job
// file, the report's files, the drill maps and standard output. Written in
// turn, the later would silently replace the earlier (a report over the job
// file, a stack-up over a map), so a run refuses the pair before it writes
// anything. "One file" is meant as the file system means it: through links,
// by another spelling of the path, and, where names are told apart without
// regard to letter case, in another case.

#include <optional>
#include <string>
#include <vector>

namespace quorvane::exporting {

// One file the run will write, or a family of them: every file in folder
// named prefix + "k-(k+1)" + suffix (k from 1), for the drill files and maps
// of a run whose layer count is not known yet.
struct RunOutput {
  // How the message names it: "--report", "one of the run's drill files".
  std::string what;
  std::string path;  // the file, or the family's folder
  bool family = false;
  std::string prefix;  // family only
  std::string suffix;  // family only: ".drl", "-map.svg"
};

// The two outputs that would be one file, the later one first, as
// "<what>: '<path>' is also <what>"; nullopt when every output is a file of
// its own.
std::optional<std::string> OutputClash(const std::vector<RunOutput>& outputs);

// One file the run writes.
RunOutput OneFile(const std::string& what, const std::string& path);

// The family of the drill files, and of the maps.
RunOutput DrillFileFamily(const std::string& exportFolder, const std::string& prefix);
RunOutput MapFamily(const std::string& mapsFolder, const std::string& prefix,
                    const std::string& suffix);

inline constexpr const char* kDrillFilesWhat = "one of the run's drill files";
inline constexpr const char* kJobFileWhat = "the run's job file";
inline constexpr const char* kMapsWhat = "one of the drill maps of --maps";

}  // namespace quorvane::exporting
