#include "tests/support/file_probes.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/file_access.h"
#include "tests/support/temp_board.h"

namespace quorvane::testsupport {
namespace fs = std::filesystem;

bool ReadOnlyFoldersRefuseNewFiles() {
  static const bool refused = [] {
    TempFolder folder;
    const fs::path locked = platform::PathFromUtf8(folder.File("locked"));
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    bool refusedHere = !std::ofstream(locked / "probe").is_open();
    std::error_code ec;
    fs::permissions(locked, fs::perms::owner_all, ec);
    return refusedHere;
  }();
  return refused;
}

bool CanMakeFileLinks() {
  static const bool can = [] {
    TempFolder folder;
    const fs::path target = platform::PathFromUtf8(WriteFile(folder.File("target"), "x"));
    std::error_code ec;
    fs::create_symlink(target, platform::PathFromUtf8(folder.File("link")), ec);
    return !ec;
  }();
  return can;
}

}  // namespace quorvane::testsupport
