// quorvane-putback.exe: started, detached, by a Quorvane program that must
// end while the editor has not answered its last call. The calls that were
// to unlock the editor and restore its unit end with that program on
// Windows, so this one makes them once the editor answers again.
//   quorvane-putback JOURNAL_FOLDER EDITOR_IDENTITY

#include <objbase.h>

#include <chrono>
#include <climits>
#include <string>

#include "export/editor_state/hand_over.h"
#include "platform/com/editor.h"
#include "platform/win32/console.h"

namespace {

// Asked every few dozen milliseconds while a call waits; the Running Object
// Table is asked once a second whether the recorded editor's registration
// is still in it (it leaves with the editor's process). A frozen editor
// keeps it: then the helper waits.
class EditorGone {
 public:
  explicit EditorGone(std::string editor) : editor_(std::move(editor)) {}
  bool operator()() {
    const auto now = std::chrono::steady_clock::now();
    if (now - asked_ < std::chrono::seconds(1)) return false;
    asked_ = now;
    return quorvane::platform::EditorRegistrationLeft(editor_);
  }

 private:
  std::string editor_;
  std::chrono::steady_clock::time_point asked_{};
};

}  // namespace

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
        EditorGone(args[1]), quorvane::exporting::PutBackRetryFromEnvironment());
  }
  CoUninitialize();
  return code;
}
