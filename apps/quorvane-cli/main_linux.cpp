// quorvane-cli: the jobs of the windows for scripts and CAM pipelines.
//   quorvane-cli drill   [options]   the drill export of the main window
//   quorvane-cli viadefs [options]   the via definitions of the setup dialog

#include <QCoreApplication>
#include <QGuiApplication>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "apps/quorvane-cli/command_line.h"
#include "export/editor_state/hand_over.h"
#include "export/report/qt/picture_painter.h"
#include "host/session.h"
#include "platform/app_paths.h"
#include "platform/dbus/editor.h"
#include "platform/put_back_helper.h"
#include "platform/qt/locale_numbers.h"
#include "platform/qt/run_lock.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/stop_signals.h"

namespace {

// A PNG picture needs fonts, so a QGuiApplication; the command line never
// shows a window, so it runs on the offscreen platform, display or not.
bool WantsPng(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string value;
    if (arg == "--stackup" && i + 1 < argc) value = argv[i + 1];
    if (arg.rfind("--stackup=", 0) == 0) value = arg.substr(10);
    if (value.size() >= 4) {
      std::string tail = value.substr(value.size() - 4);
      for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (tail == ".png") return true;
    }
  }
  return false;
}

// The offscreen platform's remarks about the desktop it does not have (no
// runtime folder, no session) would be lines on standard error, where a
// script reads one message of the run per line. Only real trouble passes.
void QuietQtRemarks(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::cerr << message.toStdString() << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The bus client needs an application object; no display is involved.
  std::unique_ptr<QCoreApplication> application;
  if (WantsPng(argc, argv)) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtRemarks);
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));

  // Caught before anything reaches the editor, so that no signal can end the
  // program between a lock and its unlock.
  quorvane::platform::StopSignals stopSignals;
  quorvane::platform::UserRunLock runLock;
  quorvane::exporting::EditorJournal journal(
      quorvane::platform::EditorJournalFolder().toStdString());

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };
  quorvane::cli::CliContext context{
      host, locale, store, quorvane::platform::ScratchFolder(), std::cout, std::cerr, &runLock};
  context.stopSignal = [&stopSignals] { return stopSignals.received(); };
  context.png = quorvane::platform::EncodePictureAsPng;
  context.journal = &journal;
  // Standard output redirected into a file: that file is one of the run's
  // outputs too, and no other may be written over it.
  std::error_code ec;
  if (std::filesystem::is_regular_file("/dev/stdout", ec)) {
    context.standardOutput = std::filesystem::canonical("/dev/stdout", ec).string();
  }
  const int code =
      quorvane::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), context);
  // A run that broke off on an editor that does not answer leaves its put
  // back to the helper, which waits for the editor as long as it lives.
  quorvane::exporting::HandOverLeftChanges(journal, host, quorvane::platform::StartPutBackHelper);
  return code;
}
