// quorvane: the main window beside the running editor. The window program has
// no command line of its own; scripts use quorvane-cli.

#include <QApplication>

#include "export/editor_state/hand_over.h"
#include "host/call_wait.h"
#include "host/session.h"
#include "mainwindow/qt/ostrel_main.h"
#include "platform/app_paths.h"
#include "platform/dbus/editor.h"
#include "platform/put_back_helper.h"
#include "platform/qt/file_manager.h"
#include "platform/qt/folder_picker.h"
#include "platform/qt/locale_numbers.h"
#include "platform/qt/messages.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/run_lock.h"
#include "platform/qt/settings_store.h"
#include "platform/qt/stop_signals.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));
  // Every window of the program, the via setup and the message boxes too.
  QApplication::setWindowIcon(quorvane::platform::ProgramIcon());

  // A stop signal ends the program with 128 + its number wherever it waits,
  // a run that is going as if Cancel were pressed. Connected before the
  // start-up, whose message box is the first place the program can wait.
  quorvane::platform::StopSignals stopSignals;
  quorvane::mainwindow::OstrelMain* window = nullptr;
  quorvane::platform::EndProgramOnSignal(stopSignals, [&window] {
    if (window) window->StopRun();
  });
  // Every call the window makes (its start-up, Refresh, Browse, the via
  // setup), not only a run's, is given up on once a stop signal came.
  quorvane::host::GiveUpScope stopped([&stopSignals] { return stopSignals.requested(); });
  quorvane::platform::UserRunLock runLock;
  quorvane::exporting::EditorJournal journal(
      quorvane::platform::EditorJournalFolder().toStdString());

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::platform::QtMessages messages;
  const quorvane::Services services{messages, locale, store};

  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };

  quorvane::platform::QtFolderPicker picker;
  quorvane::platform::SystemFileManager fileManager;
  int code = 0;
  {
    quorvane::mainwindow::OstrelMain shown(host, services, quorvane::platform::ScratchFolder(),
                                           picker, fileManager, {&runLock, &journal});
    window = &shown;
    messages.SetOwner(&shown);
    // A signal during the start-up has already asked every loop to end.
    if (stopSignals.received() != 0) {
      code = quorvane::platform::SignalExitCode(stopSignals.received());
    } else {
      shown.show();
      code = app.exec();
    }
    window = nullptr;
  }
  // A run that broke off on an editor that does not answer leaves its put
  // back to the helper, which waits for the editor as long as it lives.
  quorvane::exporting::HandOverLeftChanges(journal, host, quorvane::platform::StartPutBackHelper);
  return code;
}
