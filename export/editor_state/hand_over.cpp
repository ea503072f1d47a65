#include "export/editor_state/hand_over.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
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

std::chrono::milliseconds PutBackRetryFromEnvironment() {
  const char* text = std::getenv(kPutBackRetryVariable);
  int ms = 0;
  if (text) {
    const std::string_view digits(text);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ms);
    if (ec != std::errc() || end != digits.data() + digits.size()) ms = 0;
  }
  return ms > 0 ? std::chrono::milliseconds(ms) : kPutBackRetry;
}

std::function<bool()> AtMostOncePerSecond(std::function<bool()> editorEnded) {
  std::chrono::steady_clock::time_point asked{};
  return [editorEnded = std::move(editorEnded), asked]() mutable {
    const auto now = std::chrono::steady_clock::now();
    if (asked != std::chrono::steady_clock::time_point{} && now - asked < std::chrono::seconds(1)) {
      return false;
    }
    asked = now;
    return editorEnded();
  };
}

int FinishHandedOver(EditorJournal& journal, const std::string& editor,
                     const host::Attacher& attach, std::function<bool()> editorGone,
                     std::chrono::milliseconds retry) {
  std::optional<JournalRecord> record = journal.Read(editor);
  if (!record) return 0;
  record->owner = platform::CurrentProcess();
  try {
    journal.Write(*record);
  } catch (...) {
    return 1;
  }

  const std::function<bool()> gone = editorGone ? std::move(editorGone) : [] { return false; };
  host::GiveUpScope giveUp(gone);
  for (;;) {
    try {
      const std::shared_ptr<host::Application> app = attach ? attach() : nullptr;
      // Another editor under the name says nothing about this one: only
      // gone() can tell that it has ended.
      if (app && app->Identity() == editor) {
        // As the last try left it: what it did is struck off already.
        const std::optional<JournalRecord> now = journal.Read(editor);
        if (now) FinishPutBack(journal, *now, *app, app->KeepsQueuedCalls());
        return 0;
      }
    } catch (...) {
      // Frozen, busy or refusing: it is still there, so the record stays.
    }
    if (giveUp.gaveUp() || gone()) {
      journal.Clear(editor);
      return 0;
    }
    std::this_thread::sleep_for(retry);
  }
}

}  // namespace quorvane::exporting
