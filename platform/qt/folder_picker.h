#pragma once
// The system's folder chooser behind a seam, so that tests answer it.

#include <optional>
#include <string>

class QWidget;

namespace quorvane::platform {

class FolderPicker {
 public:
  virtual ~FolderPicker() = default;
  // A modal chooser owned by owner, opened at startFolder. The chosen folder's
  // path in the platform's notation, or nullopt when the user cancelled.
  // May throw quorvane::Failure.
  virtual std::optional<std::string> PickFolder(const std::string& title,
                                                const std::string& startFolder, QWidget* owner) = 0;
};

// QFileDialog's directory chooser.
class QtFolderPicker : public FolderPicker {
 public:
  std::optional<std::string> PickFolder(const std::string& title, const std::string& startFolder,
                                        QWidget* owner) override;
};

}  // namespace quorvane::platform
