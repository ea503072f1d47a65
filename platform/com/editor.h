#pragma once
// The editor as the program reaches it on Windows: the running instance
// registered in the Running Object Table under the editor's ProgID, driven
// through late-bound IDispatch calls the way the editor's macro language
// drives it.

#include <memory>
#include <string>

#include "host/automation.h"
#include "host/call_timeouts.h"
#include "host/via_reads.h"

namespace quorvane::platform {

// Attaches to the running editor; never starts one. Throws Failure 429
// "ActiveX component can't create object" when the ProgID is not registered
// or no instance is running. Every member of the objects it returns is one
// call made on the connection's own editor thread, waited for at most the
// member's time limit:
//  - a failure the editor raises keeps its number and description;
//  - an editor that has gone away: 462, and the session is broken;
//  - an editor that does not answer in time: 462 "The editor did not answer
//    within <n> ms", and the session is broken;
//  - once broken, every member of every object of this attach fails at once
//    with 462; the next ConnectToLayout attaches anew.
// Objects may be used from any one thread at a time.
//
// The reading of many vias (ViaCollection::ReadVias) keeps readsInFlight
// calls outstanding from as many threads of the multithreaded apartment,
// on the proxies the enumeration handed out; 1 reads one call at a time on
// the editor thread.
std::shared_ptr<host::Application> AttachComEditor(
    const host::CallTimeouts& timeouts = host::CallTimeoutsFromEnvironment(),
    unsigned readsInFlight = host::ReadsInFlightFromEnvironment(host::kDefaultComReadsInFlight));

// True when the Running Object Table says that the registration identity
// named has left it (the editor revoked it, or its process ended and took
// it along): no entry for the editor's class, or a newer one. False while
// it is there, frozen or not, and whenever the table cannot be asked.
// Needs COM initialised on the calling thread.
bool EditorRegistrationLeft(const std::string& identity);

}  // namespace quorvane::platform
