#include "sim/com/message_filter.h"

namespace quorvane::sim::com {

HRESULT BusyFilter::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
    *out = static_cast<IMessageFilter*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

DWORD BusyFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO call) {
  // The control's own calls are neither refused nor counted, as everywhere.
  if (call && call->pUnk && call->pUnk == control_) return SERVERCALL_ISHANDLED;
  ++state_.filterCalls;
  // Only calls of the automation objects' own interfaces are the editor's
  // to refuse; with nothing said of the call, it is one of them.
  if (call && !IsEqualIID(call->iid, IID_IDispatch) && !IsEqualIID(call->iid, IID_IEnumVARIANT)) {
    return SERVERCALL_ISHANDLED;
  }
  const std::optional<BusyKind> kind = model_.RefuseIfBusy();
  if (!kind) return SERVERCALL_ISHANDLED;
  return *kind == BusyKind::kRejected ? SERVERCALL_REJECTED : SERVERCALL_RETRYLATER;
}

}  // namespace quorvane::sim::com
