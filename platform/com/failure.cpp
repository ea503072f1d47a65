#include "platform/com/failure.h"

#include <cstdio>
#include <string>

#include "platform/com/text.h"

namespace quorvane::platform::com {
namespace {

// Win32 errors that reach a COM caller as HRESULTs of FACILITY_WIN32.
constexpr HRESULT kServerUnavailable =
    static_cast<HRESULT>(0x800706BA);                              // RPC_S_SERVER_UNAVAILABLE
constexpr HRESULT kCallFailed = static_cast<HRESULT>(0x800706BE);  // RPC_S_CALL_FAILED

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(hr));
  return text;
}

Failure FromException(const EXCEPINFO& e) {
  std::int32_t number = e.wCode;
  if (number == 0)
    number = static_cast<std::int32_t>(static_cast<unsigned long>(e.scode) & 0xFFFFu);
  std::string description = Utf8FromBstr(e.bstrDescription);
  if (number == 0) {
    // An exception that names no number at all is still the editor's refusal.
    if (description.empty()) return Failure(err::kAutomationError, "Automation error");
    return Failure::AutomationError(description);
  }
  if (description.empty()) description = "Automation error";
  return Failure(number, std::move(description));
}

}  // namespace

bool BreaksSession(HRESULT hr) { return hr == kServerUnavailable || hr == kCallFailed; }

bool RefusedAsBusy(HRESULT hr) {
  return hr == RPC_E_SERVERCALL_RETRYLATER || hr == RPC_E_CALL_REJECTED;
}

Failure Translate(HRESULT hr, const EXCEPINFO* excepinfo) {
  if (hr == DISP_E_EXCEPTION && excepinfo) return FromException(*excepinfo);
  if (BreaksSession(hr)) return Failure::EditorUnavailable();
  // The editor's message filter turned the call away: it did nothing there.
  if (RefusedAsBusy(hr)) return Failure::EditorBusy("Call was rejected by callee 0x" + Hex(hr));
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
      return Failure::NoSuchMember();
    case DISP_E_TYPEMISMATCH:
      return Failure::TypeMismatch();
    case DISP_E_BADINDEX:
      return Failure(err::kSubscript, "Subscript out of range");
    default:
      return Failure(err::kAutomationError, "Automation error 0x" + Hex(hr));
  }
}

Failure TranslateAttach(HRESULT hr) {
  if (hr == CO_E_CLASSSTRING || hr == REGDB_E_CLASSNOTREG || hr == MK_E_UNAVAILABLE ||
      hr == kServerUnavailable) {
    return Failure::NoEditor();
  }
  return Translate(hr, nullptr);
}

}  // namespace quorvane::platform::com
