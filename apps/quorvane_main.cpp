// quorvane: the main window beside the running editor. The window program has
// no command line of its own; scripts use quorvane-cli.

#include <QApplication>

#include "host/session.h"
#include "mainwindow/ostrel_main.h"
#include "platform/app_paths.h"
#include "platform/dbus_editor.h"
#include "platform/file_manager.h"
#include "platform/folder_picker.h"
#include "platform/qt_locale_numbers.h"
#include "platform/qt_messages.h"
#include "platform/qt_settings_store.h"
#include "platform/run_lock.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quorvane"));

  quorvane::platform::QtLocaleNumbers locale;
  quorvane::platform::QtSettingsStore store;
  quorvane::platform::QtMessages messages;
  const quorvane::Services services{messages, locale, store};

  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachDbusEditor(); };

  quorvane::platform::QtFolderPicker picker;
  quorvane::platform::SystemFileManager fileManager;
  quorvane::platform::UserRunLock runLock;
  quorvane::mainwindow::OstrelMain window(host, services, quorvane::platform::ScratchFolder(),
                                          picker, fileManager, &runLock);
  messages.SetOwner(&window);
  window.show();
  return app.exec();
}
