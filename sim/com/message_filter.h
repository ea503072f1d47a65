#pragma once
// The stand-in's message filter, as the editor's: while the model is busy
// (SimApplication::SetBusy) it turns every incoming call of the automation
// objects away, SERVERCALL_RETRYLATER or SERVERCALL_REJECTED as the busy
// kind says, before the call reaches them; a dialog open in the editor does
// the same. The control object's calls and COM's own (releases, interface
// queries) always pass, so a test can end the busy time and the client can
// give its objects back meanwhile.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <objidl.h>

#include "sim/com/server_state.h"
#include "sim/model/sim_application.h"

namespace quorvane::sim::com {

class BusyFilter final : public IMessageFilter {
 public:
  BusyFilter(ServerState& state, SimApplication& model, IUnknown* control)
      : state_(state), model_(model), control_(control) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // Lives on main's stack for the whole serving.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                             LPINTERFACEINFO call) override;
  // The stand-in makes no outgoing calls of its own.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return -1; }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }

 private:
  ServerState& state_;
  SimApplication& model_;
  IUnknown* control_;
};

}  // namespace quorvane::sim::com
