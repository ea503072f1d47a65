#pragma once
// The two changes a run makes to the editor (its lock, the metric unit),
// each written to the editor's journal record before it is made and struck
// off once undone, and each undone however the run ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/editor_state/editor_journal.h"
#include "host/automation.h"

namespace quorvane::exporting {

class EditorChanges {
 public:
  // journal: null runs without a record (tests with an in-process editor).
  // problems: where the destructor leaves, in the user's words, what it
  // could not put back; it outlives this object so the run can say so once
  // the editor is released.
  EditorChanges(host::Application& app, EditorJournal* journal, std::vector<std::string>& problems);
  // Puts back what is still changed: the unit, then the lock. A failure here
  // is noted in problems, except that of a broken session, whose calls are
  // queued for the editor and marked so in the record, which is cleared
  // once the editor has answered them.
  ~EditorChanges();
  EditorChanges(const EditorChanges&) = delete;
  EditorChanges& operator=(const EditorChanges&) = delete;

  // Records the lock, then locks. False, with nothing changed, when another
  // live process holds this editor's record. Throws Failure.
  bool Lock();
  // Records original, then switches the design to unit. Throws Failure.
  void SwitchUnit(std::shared_ptr<host::Design> design, std::int16_t original, std::int16_t unit);
  // The normal path's put back, unit then lock; throws the first failure and
  // leaves the rest to the destructor.
  void PutBack();

 private:
  void RestoreUnit();
  void Unlock();
  bool StillInOriginalUnit() noexcept;
  void Save() noexcept;
  void ClearOnceAnswered() noexcept;

  host::Application& app_;
  EditorJournal* journal_;
  std::vector<std::string>& problems_;
  JournalRecord record_;
  std::shared_ptr<host::Design> design_;
  bool locked_ = false;
  std::optional<std::int16_t> original_;  // set while the unit is switched
};

}  // namespace quorvane::exporting
