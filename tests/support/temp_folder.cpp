#include "tests/support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/file_access.h"

namespace quorvane::testsupport {

TempFolder::TempFolder(const std::string& nameTail) {
  namespace fs = std::filesystem;
  std::random_device seed;
  const fs::path base = fs::temp_directory_path();
  // create_directory is false for a name that is taken: try another.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        base / platform::PathFromUtf8("quorvane-test-" + std::to_string(seed()) + nameTail);
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      path_ = platform::Utf8FromPath(candidate);
      return;
    }
    if (ec)
      throw std::runtime_error("cannot create a temporary folder in " +
                               platform::Utf8FromPath(base));
  }
  throw std::runtime_error("no free temporary folder name in " + platform::Utf8FromPath(base));
}

TempFolder::~TempFolder() {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // A test may have taken away the folder's own write permission.
  fs::permissions(Dir(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(Dir(), ignored);
}

std::string TempFolder::FolderText() const {
  return platform::Utf8FromPath(platform::PathFromUtf8(path_) / "");
}

std::string TempFolder::File(const std::string& name) const { return path_ + "/" + name; }

std::filesystem::path TempFolder::Dir() const { return platform::PathFromUtf8(path_); }

std::vector<std::string> TempFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(Dir())) {
    names.push_back(platform::Utf8FromPath(e.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace quorvane::testsupport
