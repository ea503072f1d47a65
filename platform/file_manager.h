#pragma once
// Opening a folder in the system's file manager, behind a seam for tests.

#include <string>

namespace quorvane::platform {

class FileManager {
 public:
  virtual ~FileManager() = default;
  // Starts the file manager on folder and returns without waiting for it.
  // Throws quorvane::Failure when it cannot be started.
  virtual void OpenFolder(const std::string& folder) = 0;
};

// explorer on Windows, xdg-open elsewhere. The folder text is handed over as
// one argument of its own, never through a shell, so that no character in it
// can change what is run.
class SystemFileManager : public FileManager {
 public:
  void OpenFolder(const std::string& folder) override;
};

}  // namespace quorvane::platform
