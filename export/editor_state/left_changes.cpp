#include "export/editor_state/left_changes.h"

#include <memory>

#include "host/failure.h"

namespace quorvane::exporting {
namespace {

// The queued calls of a record are on their way still when the process that
// sent them lives on (it is this one) or the transport keeps them.
bool UnlockOnItsWay(const JournalRecord& record, const host::Application& app) {
  return record.queued && (record.owner == platform::CurrentProcess() || app.KeepsQueuedCalls());
}

struct Done {
  bool unlocked = false;
  std::optional<std::int16_t> leftIn;  // the unit found, when it was not the recorded one
};

// Unlock, then the unit, each struck off the record as soon as it is done so
// that a failure of the second never repeats the first.
Done PutBack(EditorJournal& journal, JournalRecord record, host::Application& app,
             bool unlockOnItsWay) {
  Done done;
  if (record.locked && !unlockOnItsWay) {
    app.unlockserver();
    done.unlocked = true;
    record.locked = false;
    journal.Write(record);
  }
  if (record.unit) {
    const std::shared_ptr<host::Design> design = app.ActiveDocument();
    if (!design) throw Failure::ObjectMissing();
    const std::int16_t found = design->unit();
    if (found != *record.unit) {
      design->setUnit(*record.unit);
      done.leftIn = found;
    }
  }
  journal.Clear(record.editor);
  return done;
}

void ClearEndedEditors(EditorJournal& journal, host::Application& app,
                       const std::string& attached) {
  for (const JournalRecord& record : journal.All()) {
    if (record.editor == attached || platform::IsRunning(record.owner)) continue;
    bool ended = false;
    try {
      ended = app.HasEnded(record.editor);
    } catch (...) {
      // A transport that cannot answer proves nothing: the record stays.
    }
    if (ended) journal.Clear(record.editor);
  }
}

// Who left the editor so: a run that said so itself, or one that could not.
std::string LeftBy(const JournalRecord& record) {
  return record.reported ? " by an earlier run that could not put it back"
                         : " by a run that ended abruptly";
}

std::string PutBackText(const Done& done, const JournalRecord& record) {
  if (!done.unlocked && !done.leftIn) return std::string();
  std::string left = "The editor was left";
  if (done.unlocked) left += " locked";
  if (done.leftIn) left += " in " + UnitName(*done.leftIn);
  std::string now;
  if (done.leftIn) now = "put it back in " + UnitName(*record.unit);
  if (done.unlocked) now += (now.empty() ? "" : " and ") + std::string("unlocked it");
  return left + LeftBy(record) + "; Quorvane has " + now + ".";
}

// A record that cannot be read would keep every run from making its own, for
// good. It is moved aside, kept for the user, and named. False when it could
// not even be moved: then nothing can go on.
bool SetAsideUnreadable(EditorJournal& journal, const std::string& editor, LeftOutcome& outcome) {
  const std::optional<std::string> why = journal.Unreadable(editor);
  if (!why) return true;
  const std::string path = journal.PathOf(editor);
  try {
    const std::string aside = journal.SetAside(editor);
    outcome.messages.push_back("The editor's journal record '" + path + "' cannot be read (" +
                               *why + "); Quorvane has moved it to '" + aside +
                               "' and goes on without it.");
    return true;
  } catch (...) {
    outcome.state = LeftState::kFailed;
    outcome.messages.push_back("The editor's journal record '" + path + "' cannot be read (" +
                               *why + ") nor moved aside: " + ErrorText(CurrentFailure()) + ".");
    return false;
  }
}

}  // namespace

std::string UnitName(std::int16_t code) {
  switch (code) {
    case host::units::kMils:
      return "mils";
    case host::units::kInches:
      return "inches";
    case host::units::kMillimetres:
      return "millimetres";
    default:
      return "unit " + std::to_string(code);
  }
}

LeftOutcome PutBackLeftChanges(EditorJournal& journal, host::Application& app) {
  LeftOutcome outcome;
  const std::string editor = app.Identity();
  ClearEndedEditors(journal, app, editor);
  if (!SetAsideUnreadable(journal, editor, outcome)) return outcome;
  const std::optional<JournalRecord> record = journal.Read(editor);
  if (!record) return outcome;
  const bool mine = record->owner == platform::CurrentProcess();
  if (!mine && platform::IsRunning(record->owner)) {
    outcome.state = LeftState::kHeld;
    return outcome;
  }
  // The message names what is still left when a call fails half way.
  const bool locked = record->locked && !UnlockOnItsWay(*record, app);
  try {
    const Done done = PutBack(journal, *record, app, UnlockOnItsWay(*record, app));
    outcome.state = LeftState::kPutBack;
    if (std::string text = PutBackText(done, *record); !text.empty()) {
      outcome.messages.push_back(std::move(text));
    }
  } catch (...) {
    const Failure f = CurrentFailure();
    outcome.state = LeftState::kFailed;
    const std::optional<JournalRecord> left = journal.Read(editor);
    if (left && left->locked && locked) {
      outcome.messages.push_back("The editor was left locked" + LeftBy(*record) +
                                 " and could not be unlocked: " + ErrorText(f) + ".");
    } else if (record->unit) {
      outcome.messages.push_back("The editor was left" + LeftBy(*record) +
                                 " and could not be switched back to " + UnitName(*record->unit) +
                                 ": " + ErrorText(f) + ".");
    } else {
      outcome.messages.push_back(ErrorText(f) + ".");
    }
  }
  return outcome;
}

void FinishPutBack(EditorJournal& journal, const JournalRecord& record, host::Application& app,
                   bool waitQueued) {
  PutBack(journal, record, app, record.queued && waitQueued);
}

}  // namespace quorvane::exporting
