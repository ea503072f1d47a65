#pragma once
// Putting finished texts on the disk under their names, one file or a set of
// them as a whole. Every text goes to a temporary file beside its target
// first, and every target is checked to be replaceable; only then do the
// temporary files take their targets' places, one rename each. A failure
// before that point leaves every old file as it was, never part of a new text.
//
// What replacing keeps of the old file: its permission bits, and a symbolic
// link, which is written through to the file it points at (the link stays a
// link). A file with other hard links is replaced under this name only: the
// other names keep the earlier text, since writing into the shared file could
// not be done in one step and a failure would leave it half written.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::exporting {

// The description of the failure for a target that is a device, a pipe, a
// socket or a folder, after links: only regular files are replaced.
inline constexpr const char* kNotARegularFileText = "Not a regular file";

// Throws quorvane::Failure: 75 kNotARegularFileText for a target that is not
// a regular file (after links), 76 "Path not found" when the folder is missing,
// 75 with the limit in its description when the name or the whole path is
// longer than the folder takes, 70 "Permission denied" when an existing file
// of that name is read-only or not ours to write (checked first, since the
// replacing rename would otherwise go past it), and the matching file error
// for anything else.
void ReplaceFileContents(const std::string& path, const std::string& contents);

// Whether ReplaceFileContents would take path, with nothing left behind: the
// same checks, and a file made and removed again in its folder, so that a
// folder closed to us is found too. Throws its failures.
void CheckReplaceable(const std::string& path);

// The file a replacement of path writes: path, or for a symbolic link the
// file at the end of its chain (which need not exist yet). Throws Failure
// for a chain that loops.
std::string ResolvedTarget(const std::string& path);

// Throws the 75 failure of ReplaceFileContents when the name or the whole
// path of the file at path is longer than its folder takes; the folder
// need not exist yet.
void CheckNameLength(const std::string& path);

// A set of files replaced together. Temporary files not yet put in place are
// removed when the set ends, however it ends.
class FileSetReplacement {
 public:
  FileSetReplacement() = default;
  FileSetReplacement(const FileSetReplacement&) = delete;
  FileSetReplacement& operator=(const FileSetReplacement&) = delete;
  ~FileSetReplacement();

  // Writes contents to a temporary file beside the file path stands for and
  // checks that it can be replaced. Touches no existing file. Throws the
  // failures of ReplaceFileContents.
  void Stage(const std::string& path, const std::string& contents);

  // Puts every staged file in place, in the order staged: one rename each,
  // nothing else in between. Throws the first failure; Placed() then tells
  // how many files are new, the rest keep what they held.
  void PutInPlace();

  std::size_t Placed() const { return placed_; }
  // Whether the i-th staged file's target was there when it was staged: a
  // file not placed is left from before only then.
  bool Existed(std::size_t i) const { return staged_.at(i).existed; }

 private:
  struct Staged {
    std::string temporary;  // UTF-8, beside target
    std::string target;     // UTF-8, the file the rename replaces
    bool existed = false;   // target was there when staged
    std::string given;      // UTF-8, the path as Stage was given it
  };
  // Throws when target is the file of a path staged before.
  void RequireNotStaged(const std::filesystem::path& target) const;
  std::vector<Staged> staged_;
  std::size_t placed_ = 0;
};

}  // namespace quorvane::exporting
