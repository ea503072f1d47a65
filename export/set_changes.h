#pragma once
// What a run changes for the board maker: the files of this prefix that the
// folder held before the set is replaced (export/earlier_set.h), compared
// with the new set hit by hit (position and tool size), whatever format
// either set was written in.

#include <cstdint>
#include <string>
#include <vector>

#include "export/earlier_set.h"
#include "export/written_hits.h"

namespace quorvane::exporting {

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

// Hits matched by position and tool size; of what stays unmatched at one
// position, an old and a new hit make one resized hit. Files of one grid
// and one rounding of sizes are matched on their own numbers; others on the
// coarser of their two.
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
