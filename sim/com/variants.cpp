#include "sim/com/variants.h"

#include <oleauto.h>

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
