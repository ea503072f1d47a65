// quorvane-cli.exe: the same subcommands as on Linux, over the Windows
// services: the editor through COM, the registry store, the user's locale
// separators, the scratch folder beside the program, the run lock, the
// console's stop events and PNG pictures drawn by GDI.

#include <iostream>

#include "apps/quorvane-cli/command_line.h"
#include "export/editor_state/hand_over.h"
#include "export/report/win32/picture_png.h"
#include "host/session.h"
#include "platform/app_paths.h"
#include "platform/com/editor.h"
#include "platform/put_back_helper.h"
#include "platform/win32/console.h"
#include "platform/win32/locale_numbers.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/run_lock.h"
#include "platform/win32/stop_events.h"

int main() {
  // Caught before anything reaches the editor, so that no Ctrl-C can end the
  // program between a lock and its unlock.
  quorvane::platform::WinStopEvents stopEvents;
  quorvane::platform::WinRunLock runLock;
  quorvane::exporting::EditorJournal journal(quorvane::platform::WindowsJournalFolder());

  const quorvane::platform::ConsoleStreams console;
  quorvane::platform::WinLocaleNumbers locale;
  quorvane::platform::RegistryStore store;
  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachComEditor(); };
  quorvane::cli::CliContext context{
      host, locale, store, quorvane::platform::ScratchFolder(), std::cout, std::cerr, &runLock};
  context.stopSignal = [&stopEvents] { return stopEvents.received(); };
  context.png = quorvane::platform::EncodePictureAsPngGdi;
  context.journal = &journal;
  const int code = quorvane::cli::RunCommandLine(quorvane::platform::CommandLineWords(), context);
  // The unlock and unit restore that wait behind a call the editor never
  // answered end with this process: the helper makes them once it answers.
  quorvane::exporting::HandOverLeftChanges(journal, host, quorvane::platform::StartPutBackHelper);
  return code;
}
