// quorvane-putback: started, detached, by a Quorvane program that must end
// while the editor has not answered its last call (frozen, or stopped by a
// debugger), so that the editor is still unlocked and put back in its own
// unit once it wakes. Not for users to start.
//   quorvane-putback JOURNAL_FOLDER EDITOR_IDENTITY

#include <QCoreApplication>
#include <climits>

#include "export/editor_state/hand_over.h"
#include "platform/dbus/call.h"
#include "platform/dbus/editor.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) return 2;
  const std::string editor = argv[2];
  quorvane::exporting::EditorJournal journal(argv[1]);
  // The editor decides how long: the waits end when it answers or ends.
  const auto unbounded = quorvane::host::CallTimeouts::Uniform(INT_MAX);
  return quorvane::exporting::FinishHandedOver(
      journal, editor, [unbounded] { return quorvane::platform::AttachDbusEditor(unbounded); },
      // Whoever holds the editor's well-known name now says nothing: the
      // daemon is asked whether the recorded unique name still has its owner.
      quorvane::exporting::AtMostOncePerSecond(
          [editor] { return quorvane::platform::SessionBusIdentityEnded(editor, 2000); }),
      quorvane::exporting::PutBackRetryFromEnvironment());
}
