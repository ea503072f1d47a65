#include "sim/com/dispatch_object.h"

#include <oleauto.h>

#include <cwchar>
#include <exception>

#include "host/failure.h"
#include "platform/com/text.h"

namespace quorvane::sim::com {
namespace {

// The classic runtime's way of raising its numbered errors through COM.
HRESULT ErrorScode(std::int32_t number) {
  return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, static_cast<unsigned>(number) & 0xFFFFu);
}

void FillException(EXCEPINFO* exception, const Failure& f) {
  if (!exception) return;
  *exception = EXCEPINFO{};
  exception->bstrSource = platform::Bstr("layout-sim").release();
  exception->bstrDescription = platform::Bstr(f.description()).release();
  exception->scode = ErrorScode(f.number());
}

// A converted copy of an argument; by-reference values are read through.
void Coerce(const VARIANT& in, VARTYPE type, VARIANT& out) {
  VARIANT plain;
  ::VariantInit(&plain);
  HRESULT hr = ::VariantCopyInd(&plain, const_cast<VARIANT*>(&in));
  if (SUCCEEDED(hr)) hr = ::VariantChangeType(&out, &plain, 0, type);
  ::VariantClear(&plain);
  if (FAILED(hr)) throw BadCall{DISP_E_TYPEMISMATCH};
}

}  // namespace

void ServerState::Delay(Op op) const {
  const std::int32_t ms = delays[static_cast<std::size_t>(op)];
  if (ms > 0) ::Sleep(static_cast<DWORD>(ms));
}

// --- arguments ---------------------------------------------------------------

const VARIANT& Args::At(std::size_t i) const {
  if (i >= size()) throw BadCall{DISP_E_BADPARAMCOUNT};
  // Positional arguments come last first, after the named ones.
  return params_.rgvarg[params_.cArgs - 1 - i];
}

void Args::Expect(std::size_t count) const {
  if (size() != count) throw BadCall{DISP_E_BADPARAMCOUNT};
}

std::string Args::String(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  try {
    Coerce(At(i), VT_BSTR, v);
  } catch (BadCall& bad) {
    bad.argument = static_cast<UINT>(i);
    throw;
  }
  std::string text = platform::Utf8FromBstr(v.bstrVal);
  ::VariantClear(&v);
  return text;
}

std::int16_t Args::Int16(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  try {
    Coerce(At(i), VT_I2, v);
  } catch (BadCall& bad) {
    bad.argument = static_cast<UINT>(i);
    throw;
  }
  return v.iVal;
}

std::int32_t Args::Int32(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  try {
    Coerce(At(i), VT_I4, v);
  } catch (BadCall& bad) {
    bad.argument = static_cast<UINT>(i);
    throw;
  }
  return v.lVal;
}

bool Args::Bool(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  try {
    Coerce(At(i), VT_BOOL, v);
  } catch (BadCall& bad) {
    bad.argument = static_cast<UINT>(i);
    throw;
  }
  return v.boolVal != VARIANT_FALSE;
}

const VARIANT& Args::PutValue() const {
  if (params_.cNamedArgs != 1 || params_.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT ||
      params_.cArgs != 1) {
    throw BadCall{DISP_E_BADPARAMCOUNT};
  }
  return params_.rgvarg[0];
}

// --- results -----------------------------------------------------------------

void SetString(VARIANT* result, const std::string& utf8) {
  if (!result) return;
  result->vt = VT_BSTR;
  result->bstrVal = platform::Bstr(utf8).release();
}

void SetInt16(VARIANT* result, std::int16_t value) {
  if (!result) return;
  result->vt = VT_I2;
  result->iVal = value;
}

void SetInt32(VARIANT* result, std::int32_t value) {
  if (!result) return;
  result->vt = VT_I4;
  result->lVal = value;
}

void SetDouble(VARIANT* result, double value) {
  if (!result) return;
  result->vt = VT_R8;
  result->dblVal = value;
}

void SetObject(VARIANT* result, IDispatch* object) {
  if (!result) {
    if (object) object->Release();
    return;
  }
  result->vt = VT_DISPATCH;
  result->pdispVal = object;
}

// --- the object ----------------------------------------------------------------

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
    return S_OK;
  } catch (const BadCall& bad) {
    if (result) ::VariantClear(result);
    if (badArgument) *badArgument = static_cast<UINT>(args.size() - 1 - bad.argument);
    return bad.hr;
  } catch (...) {
    if (result) ::VariantClear(result);
    FillException(exception, CurrentFailure());
    return DISP_E_EXCEPTION;
  }
}

}  // namespace quorvane::sim::com
