#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace quorvane::platform {
namespace {

bool CanCreateFilesIn(const QString& folder) {
  // isWritable() on the folder is not enough on Windows (ACLs); creating a
  // file is the only honest test.
  QTemporaryFile probe(folder + QStringLiteral("/.quorvane-probe-XXXXXX"));
  return probe.open();
}

}  // namespace

std::string FolderSeparator() {
  return QDir::toNativeSeparators(QStringLiteral("/")).toStdString();
}

std::string ScratchFolder() {
  QString folder = QCoreApplication::applicationDirPath();
  if (folder.isEmpty() || !CanCreateFilesIn(folder)) {
    folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(folder);
  }
  return QDir::toNativeSeparators(folder).toStdString() + FolderSeparator();
}

}  // namespace quorvane::platform
