#include "platform/com/dispatch.h"

#include <oleauto.h>

#include "host/failure.h"
#include "platform/com/failure.h"
#include "platform/win32/text.h"

namespace quorvane::platform::com {
namespace {

// EXCEPINFO's strings belong to whoever asked for it.
class ExceptionInfo {
 public:
  ExceptionInfo() { info_ = EXCEPINFO{}; }
  ~ExceptionInfo() {
    ::SysFreeString(info_.bstrSource);
    ::SysFreeString(info_.bstrDescription);
    ::SysFreeString(info_.bstrHelpFile);
  }
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
  EXCEPINFO* get() { return &info_; }
  const EXCEPINFO* filled() {
    if (info_.pfnDeferredFillIn) info_.pfnDeferredFillIn(&info_);
    return &info_;
  }

 private:
  EXCEPINFO info_;
};

void Check(HRESULT hr) {
  if (FAILED(hr)) throw Translate(hr, nullptr);
}

bool IsNoNumber(VARTYPE type) { return type == VT_BSTR || type == VT_EMPTY || type == VT_NULL; }

// A copy of v converted to type, or 13. A value by reference is read
// through first. A number is never read out of text or out of nothing: an
// editor that answers a string, Empty or Null where a number is due has not
// answered the question. Conversions use the invariant locale, so that no
// user's settings change what a number is.
void Convert(const VARIANT& v, VARTYPE type, Variant& out) {
  Variant plain;
  HRESULT hr = ::VariantCopyInd(plain.get(), const_cast<VARIANT*>(&v));
  if (FAILED(hr)) throw Failure::TypeMismatch();
  if (type != VT_BSTR && IsNoNumber((*plain).vt)) throw Failure::TypeMismatch();
  hr = ::VariantChangeTypeEx(out.get(), plain.get(), LOCALE_INVARIANT, 0, type);
  if (FAILED(hr)) {
    throw hr == DISP_E_OVERFLOW ? Failure::Overflow() : Failure::TypeMismatch();
  }
}

}  // namespace

Arg Arg::ByRefString(const std::string& utf8) {
  Arg a;
  a.type_ = VT_BYREF | VT_BSTR;
  a.text_ = Bstr(utf8).release();
  return a;
}

Arg Arg::Int16(std::int16_t value) {
  Arg a;
  a.type_ = VT_I2;
  a.number_ = value;
  return a;
}

Arg Arg::Int32(std::int32_t value) {
  Arg a;
  a.type_ = VT_I4;
  a.number_ = value;
  return a;
}

Arg Arg::Bool(bool value) {
  Arg a;
  a.type_ = VT_BOOL;
  a.number_ = value ? VARIANT_TRUE : VARIANT_FALSE;
  return a;
}

Arg::Arg(Arg&& other) noexcept
    : type_(other.type_), number_(other.number_), text_(std::exchange(other.text_, nullptr)) {}

Arg::~Arg() { ::SysFreeString(text_); }

VARIANT Arg::value() const {
  VARIANT v;
  ::VariantInit(&v);
  v.vt = type_;
  if (type_ == VT_I2) v.iVal = static_cast<SHORT>(number_);
  if (type_ == VT_I4) v.lVal = number_;
  if (type_ == VT_BOOL) v.boolVal = static_cast<VARIANT_BOOL>(number_);
  // The callee may replace the string through the reference; Arg then frees
  // whatever it left there.
  if (type_ == (VT_BYREF | VT_BSTR)) v.pbstrVal = const_cast<BSTR*>(&text_);
  return v;
}

DISPID DispIdCache::Find(IDispatch& object, Kind kind, const char* name) {
  const auto key = std::make_pair(kind, std::string(name));
  if (const auto it = ids_.find(key); it != ids_.end()) return it->second;
  std::wstring wide = WideFromUtf8(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = DISPID_UNKNOWN;
  ++lookups_;
  Check(object.GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
  ids_.emplace(key, id);
  return id;
}

void Invoke(IDispatch& object, DISPID id, WORD flags, const std::vector<Arg>& args,
            VARIANT* result) {
  // DISPPARAMS holds the arguments last first.
  std::vector<VARIANT> values;
  values.reserve(args.size());
  for (auto it = args.rbegin(); it != args.rend(); ++it) values.push_back(it->value());
  DISPPARAMS params{};
  params.rgvarg = values.empty() ? nullptr : values.data();
  params.cArgs = static_cast<UINT>(values.size());
  ExceptionInfo exception;
  UINT badArgument = 0;
  const HRESULT hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                   exception.get(), &badArgument);
  if (FAILED(hr)) throw Translate(hr, hr == DISP_E_EXCEPTION ? exception.filled() : nullptr);
}

void PutProperty(IDispatch& object, DISPID id, const Arg& value) {
  VARIANT v = value.value();
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&v, &named, 1, 1};
  ExceptionInfo exception;
  UINT badArgument = 0;
  const HRESULT hr = object.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params,
                                   nullptr, exception.get(), &badArgument);
  if (FAILED(hr)) throw Translate(hr, hr == DISP_E_EXCEPTION ? exception.filled() : nullptr);
}

Failure MismatchOf(const VARIANT& v, const char* member) {
  VARTYPE type = v.vt;
  if (type == (VT_BYREF | VT_VARIANT) && v.pvarVal) type = v.pvarVal->vt;
  type &= static_cast<VARTYPE>(~VT_BYREF);
  std::string answer = type == VT_BSTR    ? "text"
                       : type == VT_EMPTY ? "nothing"
                       : type == VT_NULL  ? "Null"
                                          : "a value of type " + std::to_string(type);
  return Failure(err::kTypeMismatch,
                 "Type mismatch: the editor answered " + std::string(member) + " with " + answer);
}

std::string ToString(const VARIANT& v) {
  if (v.vt == VT_BSTR) return Utf8FromBstr(v.bstrVal);
  Variant text;
  Convert(v, VT_BSTR, text);
  return Utf8FromBstr((*text).bstrVal);
}

std::int32_t ToInt32(const VARIANT& v) {
  Variant n;
  Convert(v, VT_I4, n);
  return (*n).lVal;
}

std::int16_t ToInt16(const VARIANT& v) {
  Variant n;
  Convert(v, VT_I2, n);
  return (*n).iVal;
}

double ToDouble(const VARIANT& v) {
  Variant n;
  Convert(v, VT_R8, n);
  return (*n).dblVal;
}

ComPtr<IDispatch> ToDispatch(const VARIANT& v) {
  IDispatch* dispatch = nullptr;
  if (v.vt == VT_DISPATCH) {
    dispatch = v.pdispVal;
  } else if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) {
    return ToDispatch(*v.pvarVal);
  } else if (v.vt == (VT_BYREF | VT_DISPATCH) && v.ppdispVal) {
    dispatch = *v.ppdispVal;
  } else if (v.vt == VT_UNKNOWN) {
    ComPtr<IDispatch> object;
    if (v.punkVal) {
      Check(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(object.out())));
    }
    return object;
  } else if (v.vt != VT_EMPTY) {
    throw Failure::TypeMismatch();
  }
  // The result keeps its own reference; this one is the caller's.
  if (dispatch) dispatch->AddRef();
  return ComPtr<IDispatch>(dispatch);
}

}  // namespace quorvane::platform::com
