#pragma once
// Reading many vias over the bus with several calls in flight. The editor
// serves them one after another as before; what goes is the idle round trip
// between them. The reading has a libdbus connection of its own, opened for
// it and closed with it: QtDBus spends a thread hop, an event and a watcher
// on every answer, which cost several times the CPU of the call itself.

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
