#pragma once
// The editor as the program reaches it on Linux: the stand-in (or any
// program) that owns the editor's ProgID on the D-Bus session bus.
//
// The process must own a QCoreApplication (or QApplication) before the first
// attach and for as long as it holds any object from it, and must use them
// from the thread of that application; the GUI and the command line both
// create one first.

#include <memory>

#include "host/automation.h"
#include "host/call_timeouts.h"
#include "host/via_reads.h"

namespace quorvane::platform {

// Attaches to the running editor; never starts one. Throws Failure 429
// "ActiveX component can't create object" when no process owns
// "PowerPCB.application" (or there is no session bus). Every member of the
// objects it returns is exactly one bus call that waits at most its timeout
// (the window stays painted meanwhile, see CallEditor):
//  - a failure the editor sends keeps the editor's number and text;
//  - an editor that has gone away: 462 "The remote server machine does not
//    exist or is unavailable";
//  - an editor that does not answer in time: 462 "The editor did not answer
//    within <timeout> ms".
// The first 462 breaks the session: every later call of any of its objects
// fails at once with 462 (unlock and unit changes are still sent, unwaited),
// and IsLayoutAlive is false, so ConnectToLayout attaches again. The objects
// stay bound to the editor process found here, even when another editor has
// started meanwhile.
//
// The reading of many vias (ViaCollection::ReadVias) keeps up to
// readsInFlight calls outstanding on a connection of its own (to the same
// unique name); 1 reads one call at a time through QtDBus, as every other
// member.
std::shared_ptr<host::Application> AttachDbusEditor(
    const host::CallTimeouts& timeouts = host::CallTimeoutsFromEnvironment(),
    unsigned readsInFlight = host::ReadsInFlightFromEnvironment());

}  // namespace quorvane::platform
