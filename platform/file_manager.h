#pragma once
// Opening a folder in the system's file manager, behind a seam for tests.

#include <string>

namespace quorvane::platform {

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Shows the folder in the file manager and returns without waiting for it.
  // Throws quorvane::Failure when the folder cannot be shown.
  virtual void OpenFolder(const std::string& folder) = 0;
};

}  // namespace quorvane::platform
