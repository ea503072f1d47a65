#include "platform/put_back_helper.h"

#include <QCoreApplication>
#include <QProcess>

namespace quorvane::platform {

bool StartPutBackHelper(const std::string& journalFolder, const std::string& editor) {
  QProcess helper;
  helper.setProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                    QLatin1String(kPutBackHelperName));
  helper.setArguments({QString::fromStdString(journalFolder), QString::fromStdString(editor)});
  helper.setStandardInputFile(QProcess::nullDevice());
  helper.setStandardOutputFile(QProcess::nullDevice());
  helper.setStandardErrorFile(QProcess::nullDevice());
  return helper.startDetached();
}

}  // namespace quorvane::platform
