#include "platform/qt/file_manager.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "host/failure.h"

namespace quorvane::platform {

void SystemFileManager::OpenFolder(const std::string& folder) {
  const QString text = QString::fromStdString(folder);
  const QString path = text.isEmpty() ? QDir::homePath() : text;
  const QFileInfo info(path);
  if (!info.isDir()) throw Failure(err::kFileNotFound, "File not found");
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(info.absoluteFilePath())))) {
    throw Failure(err::kFileNotFound, "File not found");
  }
}

}  // namespace quorvane::platform
