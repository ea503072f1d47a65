#pragma once
// What an editor reached through COM reports, in the numbers and words of the
// classic Basic runtime, so that every message reads as it does on Linux.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include "host/failure.h"

namespace quorvane::platform::com {

// The editor process has gone (or never answered): the session is over.
bool BreaksSession(HRESULT hr);

// The editor is busy and turned the call away (RPC_E_SERVERCALL_RETRYLATER,
// RPC_E_CALL_REJECTED): the call may be made again.
bool RefusedAsBusy(HRESULT hr);

// The failure of a call that returned hr. excepinfo is read only for
// DISP_E_EXCEPTION and may be null; its strings stay the caller's to free.
Failure Translate(HRESULT hr, const EXCEPINFO* excepinfo);

// The failure of the attach steps (finding the ProgID, the running object):
// no editor to be found is 429, anything else as Translate.
Failure TranslateAttach(HRESULT hr);

}  // namespace quorvane::platform::com
