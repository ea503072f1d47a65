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

// How long the helper pauses before it tries a frozen or refusing editor
// again, and the variable that changes it (milliseconds, for tests):
//   QUORVANE_PUTBACK_RETRY_MS=50
inline constexpr std::chrono::milliseconds kPutBackRetry{1000};
inline constexpr const char* kPutBackRetryVariable = "QUORVANE_PUTBACK_RETRY_MS";
std::chrono::milliseconds PutBackRetryFromEnvironment();

// The transport's test that the editor has ended, asked at most once a
// second however often the waits poll it: each answer costs the system a
// round trip, and the waits poll every few dozen milliseconds.
std::function<bool()> AtMostOncePerSecond(std::function<bool()> editorEnded);

// The helper's work, for the editor whose record it was started for: takes
// the record over, then attaches and puts the editor back, trying again
// after retry for as long as the editor lives. No answer, a failed attach,
// a refused call: the editor is still there and the record stays. Only
// editorGone, the transport's proof that the editor itself has ended (its
// process, its registration, its name on the bus), clears the record
// unfinished; it also ends any call waiting on that editor. 0 once the
// editor is put back or gone, 1 when the record could not be taken over.
int FinishHandedOver(EditorJournal& journal, const std::string& editor,
                     const host::Attacher& attach, std::function<bool()> editorGone,
                     std::chrono::milliseconds retry = kPutBackRetry);

}  // namespace quorvane::exporting
