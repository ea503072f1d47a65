#pragma once
// A process that must end while the editor still owes it the answer to a
// call hands the put back to a small helper process of its own, which waits
// for the editor (no longer than the editor lives), puts it back and clears
// the record. Plain C++; starting the helper is the platform's step.

#include <chrono>
#include <functional>
#include <string>

#include "export/editor_state/editor_journal.h"
#include "host/session.h"

namespace quorvane::exporting {

// Starts the helper for one editor's record, detached; false when it could
// not be started.
using HelperStarter =
    std::function<bool(const std::string& journalFolder, const std::string& editor)>;

// For every record this process still owns: settles it here when the
// editor answers at once (its queued calls have then reached it: sending
// them again from the helper would unlock twice), otherwise starts the
// helper and waits until it has taken the record over (at most wait), so
// that the record is never without a live owner. Records a helper could not
// take stay, owned by a process that has ended, for the next attach.
void HandOverLeftChanges(EditorJournal& journal, host::HostState& host, const HelperStarter& start,
                         std::chrono::milliseconds wait = std::chrono::seconds(3));

// The helper's work, for the editor whose record it was started for: takes
// the record over, waits for the editor to answer (without a time limit: a
// call is given up on only once editorGone says the editor has ended), puts
// it back and clears the record. 0 when the editor was put back or is gone,
// 1 when it refused or still does not answer (the record stays, for the
// next attach).
int FinishHandedOver(EditorJournal& journal, const std::string& editor,
                     const host::Attacher& attach, std::function<bool()> editorGone);

}  // namespace quorvane::exporting
