#pragma once
// Reading many vias over the bus with several calls in flight on the one
// connection to the editor. The editor serves them one after another as
// before; what goes is the idle round trip between them.

#include <QList>

#include "host/via_reads.h"
#include "platform/dbus/call.h"

namespace quorvane::platform {

// Reads the vias of handles (in the editor's order) as plan asks, with at
// most window calls outstanding, each waiting at most timeoutMs. Answers
// are matched to their via whatever order they come back in. A failure the
// plan calls final abandons every call in flight: their answers, should
// they come, are dropped. An exception from the plan does the same and goes
// on to the caller. Returns true when some call met 462 (gone or frozen),
// which breaks the session.
bool ReadBusViasInFlight(const EditorAddress& editor, const QList<qulonglong>& handles,
                         host::ViaReadPlan& plan, unsigned window, int timeoutMs);

}  // namespace quorvane::platform
