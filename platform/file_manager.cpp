#include "platform/file_manager.h"

#include <QProcess>
#include <QStringList>

#include "host/failure.h"

namespace quorvane::platform {

void SystemFileManager::OpenFolder(const std::string& folder) {
#ifdef Q_OS_WIN
  const QString program = QStringLiteral("explorer");
#else
  const QString program = QStringLiteral("xdg-open");
#endif
  // An empty box opens the file manager where it starts by itself.
  QStringList arguments;
  if (!folder.empty()) arguments << QString::fromStdString(folder);
  if (!QProcess::startDetached(program, arguments)) {
    throw Failure(err::kFileNotFound, "File not found");
  }
}

}  // namespace quorvane::platform
