// quorvane-putback: started, detached, by a Quorvane program that must end
// while the editor has not answered its last call (frozen, or stopped by a
// debugger), so that the editor is still unlocked and put back in its own
// unit once it wakes. Not for users to start.
//   quorvane-putback JOURNAL_FOLDER EDITOR_IDENTITY

#include <QCoreApplication>
#include <chrono>
#include <climits>

#include "export/editor_state/hand_over.h"
#include "platform/dbus/call.h"
#include "platform/dbus/editor.h"

namespace {

// Asked every few dozen milliseconds while a call waits; the daemon is asked
// once a second whether the recorded editor's unique name still has its
// owner. Whoever holds the editor's well-known name now says nothing.
class EditorGone {
 public:
  explicit EditorGone(std::string editor) : editor_(std::move(editor)) {}
  bool operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - asked_ < std::chrono::seconds(1)) return false;
    asked_ = now;
    return quorvane::platform::SessionBusIdentityEnded(editor_, 2000);
  }

 private:
  std::string editor_;
  std::chrono::steady_clock::time_point asked_{};
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) return 2;
  const std::string editor = argv[2];
  quorvane::exporting::EditorJournal journal(argv[1]);
  // The editor decides how long: the waits end when it answers or ends.
  const auto unbounded = quorvane::host::CallTimeouts::Uniform(INT_MAX);
  return quorvane::exporting::FinishHandedOver(
      journal, editor, [unbounded] { return quorvane::platform::AttachDbusEditor(unbounded); },
      EditorGone(editor), quorvane::exporting::PutBackRetryFromEnvironment());
}
