// quorvane.exe: the main window beside the running editor, as native
// dialogs over the same logic as the Qt windows, attached to the editor
// through COM.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include "export/editor_state/hand_over.h"
#include "host/session.h"
#include "mainwindow/win32/ostrel_main.h"
#include "platform/app_paths.h"
#include "platform/com/editor.h"
#include "platform/put_back_helper.h"
#include "platform/win32/locale_numbers.h"
#include "platform/win32/registry_store.h"
#include "platform/win32/run_lock.h"
#include "platform/win32/window_services.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  // The folder picker is a COM object of the user interface thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                      ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);

  quorvane::platform::WinRunLock runLock;
  quorvane::exporting::EditorJournal journal(quorvane::platform::WindowsJournalFolder());
  quorvane::platform::WinLocaleNumbers locale;
  quorvane::platform::RegistryStore store;
  quorvane::windows::WinMessages messages;
  const quorvane::Services services{messages, locale, store};

  quorvane::host::HostState host;
  host.attach = [] { return quorvane::platform::AttachComEditor(); };

  quorvane::windows::ShellFileManager fileManager;
  int code = 0;
  {
    quorvane::windows::MainDialog window(instance, host, services,
                                         quorvane::platform::ScratchFolder(), fileManager,
                                         {&runLock, &journal});
    messages.SetOwner([&window] { return window.Front(); });
    window.Show(show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) quorvane::windows::DispatchOne(message);
    code = static_cast<int>(message.wParam);
  }
  // The unlock and unit restore that wait behind a call the editor never
  // answered end with this process: the helper makes them once it answers.
  quorvane::exporting::HandOverLeftChanges(journal, host, quorvane::platform::StartPutBackHelper);
  CoUninitialize();
  return code;
}
