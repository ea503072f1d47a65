#pragma once
// What a run changes for the board maker: the files of this prefix that the
// folder held before the set is replaced, read back and compared with the
// new set hit by hit (coordinate text and tool size).

#include <cstdint>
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
// (export/pair_file_names.h) takes. A folder
// that cannot be listed has no earlier set.
EarlierSet ReadEarlierSet(const std::string& folder, const std::string& prefix);

// A drill file's bytes in the form this program writes (M48, comment lines
// such as the attributes, METRIC,TZ, %, tool lines in the body, X..Y.. hits,
// M30, CR LF), nullopt for anything else.
std::optional<WrittenFile> ReadOurDrillText(const std::string& bytes, std::string name);

struct FileChange {
  std::string file;
  std::int64_t added = 0;      // at a coordinate the old file did not drill with that size
  std::int64_t removed = 0;    // in the old file, gone from the new one
  std::int64_t resized = 0;    // the coordinate still drilled, with another tool size
  std::int64_t unchanged = 0;  // the same coordinate and size
};

struct SetChanges {
  bool earlierSet = false;              // false: the folder held no file of this prefix
  std::vector<FileChange> files;        // files in both sets, in the new set's order
  std::vector<std::string> newFiles;    // written now, not there before
  std::vector<std::string> goneFiles;   // there before, not written now
  std::vector<std::string> unreadable;  // there before, not ours to read
};

// Hits matched by coordinate and tool size; of what stays unmatched at one
// coordinate, an old and a new hit make one resized hit.
FileChange CompareFiles(const WrittenFile& before, const WrittenFile& now);

// Builds the changes file by file as the new set is made, so that neither
// set has to be held whole besides the earlier one.
class SetComparer {
 public:
  explicit SetComparer(EarlierSet earlier);
  void AddFile(const WrittenFile& now);
  SetChanges Finish();

 private:
  EarlierSet earlier_;
  std::vector<bool> met_;
  SetChanges changes_;
};

}  // namespace quorvane::exporting
