// quorvane-putback.exe: started, detached, by a Quorvane program that must
// end while the editor has not answered its last call. The calls that were
// to unlock the editor and restore its unit end with that program on
// Windows, so this one makes them once the editor answers again.
//   quorvane-putback JOURNAL_FOLDER EDITOR_IDENTITY

#include <objbase.h>

#include <climits>
#include <string>

#include "export/editor_state/hand_over.h"
#include "platform/com/editor.h"
#include "platform/win32/console.h"

int main() {
  const std::vector<std::string> args = quorvane::platform::CommandLineWords();
  if (args.size() != 2) return 2;
  // The table is asked from this thread; the editor from the client's own.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  int code = 0;
  {
    quorvane::exporting::EditorJournal journal(args[0]);
    // The editor decides how long: the waits end when it answers or ends.
    const auto unbounded = quorvane::host::CallTimeouts::Uniform(INT_MAX);
    code = quorvane::exporting::FinishHandedOver(
        journal, args[1], [unbounded] { return quorvane::platform::AttachComEditor(unbounded); },
        // The registration leaves the Running Object Table with the editor's
        // process; a frozen editor keeps it, and then the helper waits.
        quorvane::exporting::AtMostOncePerSecond(
            [editor = args[1]] { return quorvane::platform::EditorRegistrationLeft(editor); }),
        quorvane::exporting::PutBackRetryFromEnvironment());
  }
  CoUninitialize();
  return code;
}
