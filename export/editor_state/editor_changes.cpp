#include "export/editor_state/editor_changes.h"

#include "export/editor_state/left_changes.h"
#include "host/call_wait.h"
#include "host/failure.h"

namespace quorvane::exporting {
namespace {

// How long a put back call may take after a stop before it is given up on
// (and left queued for the editor): far more than a live editor needs even
// behind the releases of a cancelled run, far less than a call's timeout.
constexpr std::chrono::milliseconds kPutBackGrace{3000};

}  // namespace

EditorChanges::EditorChanges(host::Application& app, EditorJournal* journal,
                             std::vector<std::string>& problems)
    : app_(app), journal_(journal), problems_(problems) {}

EditorChanges::~EditorChanges() {
  if (original_) {
    try {
      RestoreUnit();
    } catch (...) {
      const Failure f = CurrentFailure();
      if (f.number() == err::kServerUnavailable) {
        record_.queued = true;
      } else if (!StillInOriginalUnit()) {
        problems_.push_back("The editor could not be switched back to " + UnitName(*original_) +
                            ": " + FailureReport(f, "."));
        record_.reported = true;
      }
    }
  }
  if (locked_) {
    try {
      Unlock();
    } catch (...) {
      const Failure f = CurrentFailure();
      if (f.number() == err::kServerUnavailable) {
        record_.queued = true;
      } else {
        problems_.push_back("The editor could not be unlocked: " + FailureReport(f, "."));
        record_.reported = true;
      }
    }
  }
  if (locked_ || original_) Save();
  if (record_.queued && journal_) ClearOnceAnswered();
}

// A process that lives on (the window) would otherwise keep the record, and
// with it every other program off the editor, until its next attach.
void EditorChanges::ClearOnceAnswered() noexcept {
  try {
    app_.WhenQueuedCallsAnswered(
        [journal = *journal_, owner = record_.owner, editor = record_.editor]() mutable {
          const std::optional<JournalRecord> now = journal.Read(editor);
          // A helper that took it over, or a later run, has its own say.
          if (now && now->queued && now->owner == owner) journal.Clear(editor);
        });
  } catch (...) {
    // The record stays for the next attach, as without this.
  }
}

// A switch that failed may never have happened: then there is nothing to put
// back and nothing to say.
bool EditorChanges::StillInOriginalUnit() noexcept {
  try {
    if (design_->unit() != *original_) return false;
    original_.reset();
    record_.unit.reset();
    return true;
  } catch (...) {
    return false;
  }
}

bool EditorChanges::Lock() {
  if (journal_) {
    record_.owner = platform::CurrentProcess();
    record_.editor = app_.Identity();
    // Locked from before the call: one that fails on its way back from the
    // editor may still have locked it there.
    record_.locked = true;
    if (!journal_->Create(record_)) return false;
  }
  locked_ = true;
  app_.lockserver();
  return true;
}

void EditorChanges::SwitchUnit(std::shared_ptr<host::Design> design, std::int16_t original,
                               std::int16_t unit) {
  design_ = std::move(design);
  record_.unit = original;
  if (journal_) journal_->Write(record_);
  // Armed before the switch, for the same reason as the lock.
  original_ = original;
  design_->setUnit(unit);
}

void EditorChanges::PutBack() {
  if (original_) RestoreUnit();
  if (locked_) Unlock();
}

void EditorChanges::RestoreUnit() {
  host::GiveUpScope patient(kPutBackGrace);
  design_->setUnit(*original_);
  original_.reset();
  record_.unit.reset();
  if (locked_) Save();
}

void EditorChanges::Unlock() {
  host::GiveUpScope patient(kPutBackGrace);
  app_.unlockserver();
  locked_ = false;
  record_.locked = false;
  if (!original_ && journal_) {
    journal_->Clear(record_.editor);
  } else {
    Save();
  }
}

void EditorChanges::Save() noexcept {
  if (!journal_) return;
  try {
    journal_->Write(record_);
  } catch (...) {
    // The record on the disk still names more than is left, which only costs
    // the next attach a check of the unit or one unlock too many.
  }
}

}  // namespace quorvane::exporting
