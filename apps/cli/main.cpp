// quorvane-cli: the jobs of the windows for scripts and CAM pipelines.
//   quorvane-cli drill   [options]   the drill export of the main window
//   quorvane-cli viadefs [options]   the via definitions of the setup dialog

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "apps/cli/command_line.h"
#include "host/session.h"
#include "platform/app_paths.h"
#include "platform/dbus_editor.h"
#include "platform/qt_locale_numbers.h"
#include "platform/qt_settings_store.h"
#include "platform/run_lock.h"
#include "platform/stop_signals.h"

int main(int argc, char** argv) {
  // The bus client needs an application object; no display is involved.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));

  // Caught before anything reaches the editor, so that no signal can end the
  // program between a lock and its unlock.
  quorvane::platform::StopSignals stopSignals;
  quorvane::platform::UserRunLock runLock;

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };
  quorvane::cli::CliContext context{
      host, locale, store, quorvane::platform::ScratchFolder(), std::cout, std::cerr, &runLock};
  context.stopSignal = [&stopSignals] { return stopSignals.received(); };
  return quorvane::cli::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc), context);
}
