#pragma once
// The late-bound objects of the COM stand-in: IDispatch by hand, with a
// table of member names, since the editor's clients only ever bind by name.
// A member's refusal (a quorvane::Failure from the model) goes back as
// DISP_E_EXCEPTION with the number in scode and the description.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "sim/com/server_state.h"
#include "sim/com/variants.h"

namespace quorvane::sim::com {

struct Member {
  const wchar_t* name;
  DISPID id;
};

class DispatchObject : public IDispatch {
 public:
  enum class Role {
    kHandedOut,    // an automation object a client got: live while held, calls counted
    kApplication,  // the registered application: calls counted
    kControl,      // the control object: nothing counted
  };
  DispatchObject(ServerState& state, Role role);
  virtual ~DispatchObject();
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override;

 protected:
  virtual std::span<const Member> Members() const = 0;
  // Runs member id. Throws BadCall for a call the member does not take,
  // Failure for the model's refusal. result may be null.
  virtual void Call(DISPID id, WORD flags, const Args& args, VARIANT* result) = 0;
  ServerState& state() const { return state_; }

 private:
  ServerState& state_;
  Role role_;
  std::atomic<ULONG> references_{1};
};

inline constexpr WORD kGetOrCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// Members that only read or are called refuse a put, and the other way round.
inline void ExpectGet(WORD flags) {
  if (!(flags & kGetOrCall)) throw BadCall{DISP_E_MEMBERNOTFOUND};
}

}  // namespace quorvane::sim::com
