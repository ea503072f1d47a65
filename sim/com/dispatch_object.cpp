#include "sim/com/dispatch_object.h"

#include <oleauto.h>

#include <cwchar>
#include <exception>

#include "host/failure.h"
#include "sim/com/text.h"

namespace quorvane::sim::com {
namespace {

// The classic runtime's way of raising its numbered errors through COM.
HRESULT ErrorScode(std::int32_t number) {
  return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, static_cast<unsigned>(number) & 0xFFFFu);
}

// Null, read as the empty text, when there is no memory left for it: the
// failure's number still goes back.
BSTR ExceptionText(const std::string& text) noexcept {
  try {
    return NewBstr(text);
  } catch (...) {
    return nullptr;
  }
}

void FillException(EXCEPINFO* exception, const Failure& f) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->bstrSource = ExceptionText("layout-sim");
  exception->bstrDescription = ExceptionText(f.description());
  exception->scode = ErrorScode(f.number());
}

}  // namespace

DispatchObject::DispatchObject(ServerState& state, Role role) : state_(state), role_(role) {
  if (role_ == Role::kHandedOut) ++state_.liveObjects;
}

DispatchObject::~DispatchObject() {
  if (role_ == Role::kHandedOut) --state_.liveObjects;
}

HRESULT DispatchObject::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG DispatchObject::AddRef() { return ++references_; }

ULONG DispatchObject::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT DispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (role_ != Role::kControl) ++state_.nameLookups;
  if (!names || !ids || count == 0) return E_INVALIDARG;
  HRESULT hr = S_OK;
  ids[0] = DISPID_UNKNOWN;
  // Names are case-insensitive in the macro language, as in its COM servers.
  for (const Member& m : Members()) {
    if (::_wcsicmp(m.name, names[0]) == 0) ids[0] = m.id;
  }
  if (ids[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  // This object names no parameters.
  for (UINT i = 1; i < count; ++i) {
    ids[i] = DISPID_UNKNOWN;
    hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
  if (role_ != Role::kControl) ++state_.invokes;
  bool known = false;
  for (const Member& m : Members()) known |= m.id == id;
  if (!known) return DISP_E_MEMBERNOTFOUND;
  DISPPARAMS none{};
  const Args args(params ? *params : none);
  if (result) ::VariantInit(result);
  try {
    Call(id, flags, args, result);
    if (role_ != Role::kControl) Reshape(state_.answerType, result);
    return S_OK;
  } catch (const BadCall& bad) {
    if (result) ::VariantClear(result);
    // A member called with arguments it does not take ("vias(1)") is one the
    // object does not support, as the macro language's own objects say.
    if (bad.hr == DISP_E_BADPARAMCOUNT) return DISP_E_MEMBERNOTFOUND;
    if (badArgument) *badArgument = static_cast<UINT>(args.size() - 1 - bad.argument);
    return bad.hr;
  } catch (...) {
    if (result) ::VariantClear(result);
    const Failure failure = CurrentFailure();
    // A busy model that the message filter did not turn away first: the
    // call fails the way the filter's refusal reaches a caller.
    if (failure.busy()) {
      return failure.description().find("rejected") != std::string::npos
                 ? RPC_E_CALL_REJECTED
                 : RPC_E_SERVERCALL_RETRYLATER;
    }
    FillException(exception, failure);
    return DISP_E_EXCEPTION;
  }
}

}  // namespace quorvane::sim::com
