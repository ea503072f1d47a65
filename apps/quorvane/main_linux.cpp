// quorvane: the main window beside the running editor. The window program has
// no command line of its own; scripts use quorvane-cli.

#include <QApplication>
#include <QThread>
#include <QTimer>

#include "host/session.h"
#include "mainwindow/qt/ostrel_main.h"
#include "platform/app_paths.h"
#include "platform/dbus/editor.h"
#include "platform/qt/file_manager.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/locale_numbers.h"
#include "platform/qt/messages.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/run_lock.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/stop_signals.h"

namespace {

void ExitWhenIdle(int code) {
  if (QThread::currentThread()->loopLevel() > 1) {
    QTimer::singleShot(100, [code] { ExitWhenIdle(code); });
    return;
  }
  QCoreApplication::exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
  // Every window of the program, the via setup and the message boxes too.
  QApplication::setWindowIcon(quorvane::platform::ProgramIcon());

  // A stop signal ends the program with 128 + its number, but never from
  // inside a run: the run's own event loops (bus waits, repaints) run below
  // the main loop, so the exit waits until only the main loop is left and
  // the run has gone out through its guards.
  quorvane::platform::StopSignals stopSignals;
  quorvane::platform::UserRunLock runLock;

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::platform::QtMessages messages;
  const quorvane::Services services{messages, locale, store};

  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };

  quorvane::platform::QtFolderPicker picker;
  quorvane::platform::SystemFileManager fileManager;
  quorvane::mainwindow::OstrelMain window(host, services, quorvane::platform::ScratchFolder(),
                                          picker, fileManager);
  window.SetRunLock(&runLock);
  // A run that is going stops as if Cancel were pressed, then the program ends.
  stopSignals.OnSignal([&window](int signal) {
    window.StopRun();
    ExitWhenIdle(quorvane::platform::SignalExitCode(signal));
  });
  messages.SetOwner(&window);
  window.show();
  return app.exec();
}
