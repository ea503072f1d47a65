#include "export/editor_state/hand_over.h"

#include <thread>

#include "export/editor_state/left_changes.h"
#include "host/call_wait.h"
#include "host/failure.h"

namespace quorvane::exporting {

namespace {

// The editor of the record, if it answers within the grace of a given-up
// call, is put back from here: the program is ending and must not wait.
bool SettledHere(EditorJournal& journal, const JournalRecord& record, host::HostState& host) {
  host::GiveUpScope atOnce([] { return true; });
  try {
    if (!host::ConnectToLayout(host.LayoutSession, host.attach)) return false;
    if (host.LayoutSession->Identity() != record.editor) return false;
    // Asked first because it hands out nothing: a frozen editor that answers
    // a given-up call later leaves no object behind for this one.
    (void)host.LayoutSession->Name();
    const LeftState state = PutBackLeftChanges(journal, *host.LayoutSession).state;
    return state == LeftState::kPutBack || state == LeftState::kNone;
  } catch (...) {
    return false;
  }
}

}  // namespace

void HandOverLeftChanges(EditorJournal& journal, host::HostState& host, const HelperStarter& start,
                         std::chrono::milliseconds wait) {
  const platform::ProcessStamp me = platform::CurrentProcess();
  for (const JournalRecord& record : journal.OwnedBy(me)) {
    if (SettledHere(journal, record, host)) continue;
    if (!start || !start(journal.folder(), record.editor)) continue;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      const std::optional<JournalRecord> now = journal.Read(record.editor);
      if (!now || now->owner != me) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

int FinishHandedOver(EditorJournal& journal, const std::string& editor,
                     const host::Attacher& attach, std::function<bool()> editorGone) {
  std::optional<JournalRecord> record = journal.Read(editor);
  if (!record) return 0;
  record->owner = platform::CurrentProcess();
  journal.Write(*record);

  host::GiveUpScope giveUp(std::move(editorGone));
  // No editor, or another one under its name: the recorded one has ended,
  // and with it everything that was to be put back.
  const auto gone = [&attach, &editor] {
    try {
      const std::shared_ptr<host::Application> now = attach ? attach() : nullptr;
      return !now || now->Identity() != editor;
    } catch (...) {
      return true;
    }
  };
  try {
    const std::shared_ptr<host::Application> app = attach ? attach() : nullptr;
    if (!app || app->Identity() != editor) throw Failure::ObjectMissing();
    FinishPutBack(journal, *record, *app, app->KeepsQueuedCalls());
    return 0;
  } catch (...) {
    if (giveUp.gaveUp() || gone()) {
      journal.Clear(editor);
      return 0;
    }
    return 1;
  }
}

}  // namespace quorvane::exporting
