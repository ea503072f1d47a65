#include "platform/qt/folder_picker.h"

#include <QDir>
#include <QFileDialog>

namespace quorvane::platform {

std::optional<std::string> QtFolderPicker::PickFolder(const std::string& title,
                                                      const std::string& startFolder,
                                                      QWidget* owner) {
  const QString chosen = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                           QString::fromStdString(startFolder));
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen).toStdString();
}

}  // namespace quorvane::platform
