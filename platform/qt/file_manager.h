#pragma once
// The Qt build's file manager.

#include <string>

#include "platform/file_manager.h"

namespace quorvane::platform {

// Through the desktop's own handler for local folders, so that the box text
// only ever reaches the desktop as the URL of a folder that exists: never as
// a program argument ("--help" was taken as an option) and never as a web
// address. An empty text is the user's home folder; any other text that is
// not an existing folder throws 53 "File not found", and so does a desktop
// that could not show the folder.
class SystemFileManager : public FileManager {
 public:
  void OpenFolder(const std::string& folder) override;
};

}  // namespace quorvane::platform
