#pragma once
// What an editor reached through COM reports, in the numbers and words of the
// classic Basic runtime, so that every message reads as it does on Linux.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include "host/failure.h"

namespace quorvane::platform::com {

inline constexpr std::int32_t kNoEditor = 429;
inline constexpr const char* kNoEditorText = "ActiveX component can't create object";
inline constexpr std::int32_t kUnavailable = 462;
inline constexpr const char* kUnavailableText =
    "The remote server machine does not exist or is unavailable";
inline constexpr std::int32_t kNoSuchMember = 438;
inline constexpr const char* kNoSuchMemberText = "Object doesn't support this property or method";
inline constexpr std::int32_t kAutomationError = 440;

// The editor process has gone (or never answered): the session is over.
bool BreaksSession(HRESULT hr);

// The failure of a call that returned hr. excepinfo is read only for
// DISP_E_EXCEPTION and may be null; its strings stay the caller's to free.
Failure Translate(HRESULT hr, const EXCEPINFO* excepinfo);

// The failure of the attach steps (finding the ProgID, the running object):
// no editor to be found is 429, anything else as Translate.
Failure TranslateAttach(HRESULT hr);

// 462 for a call that did not come back within its time limit.
Failure TimedOut(long long milliseconds);

}  // namespace quorvane::platform::com
