#pragma once
// A temporary folder that removes itself, and whole-file reads and writes.

#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::testsupport {

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes.
class TempFolder {
 public:
  // nameTail ends the folder's name, e.g. to put non-ASCII letters in the path.
  explicit TempFolder(const std::string& nameTail = "");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // The folder as the system writes it, ending in its separator ("/" or "\\"),
  // as a design folder taken from the editor's FullName ends.
  std::string FolderText() const;
  // path() + "/" + name
  std::string File(const std::string& name) const;
  // path() as the standard library's path, for `/` and directory walks.
  std::filesystem::path Dir() const;
  // The names of what the folder holds, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// The file's bytes as they are on disk; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& file);
// Writes bytes exactly as given, replacing the file.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace quorvane::testsupport
