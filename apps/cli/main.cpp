// quorvane-cli: the jobs of the windows for scripts and CAM pipelines.
//   quorvane-cli drill   [options]   the drill export of the main window
//   quorvane-cli viadefs [options]   the via definitions of the setup dialog

#include <QCoreApplication>
#include <iostream>
#include <string>
#include <vector>

#include "apps/cli/commands.h"
#include "host/session.h"
#include "platform/app_paths.h"
#include "platform/dbus_editor.h"
#include "platform/qt_locale_numbers.h"
#include "platform/qt_settings_store.h"
#include "platform/run_lock.h"
#include "platform/stop_signals.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvane-cli drill [--folder DIR] [--prefix P] [--partial-only] [--max SIZE]\n"
    "                          [--offset-x X] [--offset-y Y] [--yes]\n"
    "       quorvane-cli viadefs [options]   (see quorvane-cli viadefs --help)\n";

}  // namespace

int main(int argc, char** argv) {
  // The bus client needs an application object; no display is involved.
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));

  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) {
    std::cerr << kUsage;
    return quorvane::cli::kExitUsage;
  }
  const std::string& command = all.front();
  if (command == "--help" || command == "-h") {
    std::cout << kUsage;
    return quorvane::cli::kExitOk;
  }
  const std::vector<std::string> args(all.begin() + 1, all.end());

  // Caught before anything reaches the editor, so that no signal can end the
  // program between a lock and its unlock.
  quorvane::platform::StopSignals stopSignals;
  quorvane::platform::UserRunLock runLock;

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };
  quorvane::cli::CliContext context{host,      locale,    store,   quorvane::platform::ScratchFolder(),
                                    std::cout, std::cerr, &runLock};
  context.stopSignal = [&stopSignals] { return stopSignals.received(); };

  if (command == "drill") return quorvane::cli::RunDrillCommand(args, context);
  if (command == "viadefs") return quorvane::cli::RunViadefsCommand(args, context);
  std::cerr << "quorvane-cli: unknown command '" << command << "'\n" << kUsage;
  return quorvane::cli::kExitUsage;
}
