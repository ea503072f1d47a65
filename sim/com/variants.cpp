#include "sim/com/variants.h"

#include <objbase.h>
#include <oleauto.h>

#include <new>

#include "sim/com/text.h"

namespace quorvane::sim::com {

const VARIANT& Args::At(std::size_t i) const {
  if (i >= size()) throw BadCall{DISP_E_BADPARAMCOUNT};
  // Positional arguments come last first, after the named ones.
  return params_.rgvarg[params_.cArgs - 1 - i];
}

void Args::Expect(std::size_t count) const {
  if (size() != count) throw BadCall{DISP_E_BADPARAMCOUNT};
}

void Args::Coerced(std::size_t i, VARTYPE type, VARIANT& out) const {
  const VARIANT& in = At(i);
  // A by-reference value is read through first.
  VARIANT plain;
  ::VariantInit(&plain);
  HRESULT hr = ::VariantCopyInd(&plain, const_cast<VARIANT*>(&in));
  if (SUCCEEDED(hr)) hr = ::VariantChangeType(&out, &plain, 0, type);
  ::VariantClear(&plain);
  if (FAILED(hr)) throw BadCall{DISP_E_TYPEMISMATCH, static_cast<UINT>(i)};
}

std::string Args::String(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  Coerced(i, VT_BSTR, v);
  std::string text = Utf8FromBstr(v.bstrVal);
  ::VariantClear(&v);
  return text;
}

std::int16_t Args::Int16(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  Coerced(i, VT_I2, v);
  return v.iVal;
}

std::int32_t Args::Int32(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  Coerced(i, VT_I4, v);
  return v.lVal;
}

bool Args::Bool(std::size_t i) const {
  VARIANT v;
  ::VariantInit(&v);
  Coerced(i, VT_BOOL, v);
  return v.boolVal != VARIANT_FALSE;
}

const VARIANT& Args::PutValue() const {
  if (params_.cNamedArgs != 1 || params_.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT ||
      params_.cArgs != 1) {
    throw BadCall{DISP_E_BADPARAMCOUNT};
  }
  return params_.rgvarg[0];
}

void SetString(VARIANT* result, const std::string& utf8) {
  if (!result) return;
  // Made before the type is set, so a failure leaves the result empty.
  BSTR text = NewBstr(utf8);
  result->vt = VT_BSTR;
  result->bstrVal = text;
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

}  // namespace quorvane::sim::com

namespace quorvane::sim::com {

std::optional<AnswerType> AnswerTypeFromName(const std::string& name) {
  if (name == "default") return AnswerType::kDefault;
  if (name == "i2") return AnswerType::kI2;
  if (name == "i4") return AnswerType::kI4;
  if (name == "i8") return AnswerType::kI8;
  if (name == "byref") return AnswerType::kByRef;
  if (name == "variantbyref") return AnswerType::kVariantByRef;
  if (name == "text") return AnswerType::kText;
  return std::nullopt;
}

namespace {

bool IsInteger(VARTYPE type) { return type == VT_I2 || type == VT_I4; }

void ToInteger(VARIANT* result, VARTYPE type) {
  const long long value = result->vt == VT_I2 ? result->iVal : result->lVal;
  if (type == VT_I2) {
    if (value < -32768 || value > 32767) return;
    result->iVal = static_cast<SHORT>(value);
  } else if (type == VT_I4) {
    result->lVal = static_cast<LONG>(value);
  } else {
    result->llVal = value;
  }
  result->vt = type;
}

}  // namespace

// The referent of a value by reference, in memory the result's marshalling
// frees (with what it holds) once the answer has gone out.
template <typename T>
T* Referent(T value) {
  T* ref = static_cast<T*>(::CoTaskMemAlloc(sizeof(T)));
  if (!ref) throw std::bad_alloc();
  *ref = value;
  return ref;
}

void Reshape(AnswerType type, VARIANT* result) {
  if (!result || result->vt == VT_EMPTY) return;
  switch (type) {
    case AnswerType::kDefault:
      return;
    case AnswerType::kI2:
    case AnswerType::kI4:
    case AnswerType::kI8:
      if (IsInteger(result->vt)) {
        ToInteger(result, type == AnswerType::kI2   ? VT_I2
                          : type == AnswerType::kI4 ? VT_I4
                                                    : VT_I8);
      }
      return;
    case AnswerType::kText:
      if (IsInteger(result->vt) || result->vt == VT_R8) {
        VARIANT text;
        ::VariantInit(&text);
        if (SUCCEEDED(::VariantChangeType(&text, result, 0, VT_BSTR))) *result = text;
      }
      return;
    case AnswerType::kVariantByRef: {
      VARIANT* ref = Referent(*result);
      result->vt = VT_VARIANT | VT_BYREF;
      result->pvarVal = ref;
      return;
    }
    case AnswerType::kByRef:
      break;
  }
  switch (result->vt) {
    case VT_I2:
      result->piVal = Referent(result->iVal);
      break;
    case VT_I4:
      result->plVal = Referent(result->lVal);
      break;
    case VT_R8:
      result->pdblVal = Referent(result->dblVal);
      break;
    case VT_BSTR:
      result->pbstrVal = Referent(result->bstrVal);
      break;
    case VT_DISPATCH:
      result->ppdispVal = Referent(result->pdispVal);
      break;
    case VT_UNKNOWN:
      result->ppunkVal = Referent(result->punkVal);
      break;
    default:
      return;  // nothing else is answered
  }
  result->vt = static_cast<VARTYPE>(result->vt | VT_BYREF);
}

}  // namespace quorvane::sim::com
