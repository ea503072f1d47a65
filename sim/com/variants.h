#pragma once
// The VARIANTs of the COM stand-in: the arguments of one Invoke read as the
// editor's automation layer reads them, and the results written back. Built
// on the stand-in's own text (sim/com/text.h), never on the client's.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/com/server_state.h"

namespace quorvane::sim::com {

// Thrown by a member for an Invoke that breaks the calling rules.
struct BadCall {
  HRESULT hr;
  UINT argument = 0;
};

// The arguments of one Invoke in their written order, converted on request
// as the editor's automation layer converts them (a string may come by
// value or by reference, a number in any integer or floating type).
class Args {
 public:
  explicit Args(const DISPPARAMS& params) : params_(params) {}
  std::size_t size() const { return params_.cArgs - params_.cNamedArgs; }
  // Throw BadCall.
  std::string String(std::size_t i) const;
  std::int16_t Int16(std::size_t i) const;
  std::int32_t Int32(std::size_t i) const;
  bool Bool(std::size_t i) const;
  // The value of a property put.
  const VARIANT& PutValue() const;
  // Refuses any other number of arguments with DISP_E_BADPARAMCOUNT, which
  // Invoke answers as a member the object does not support.
  void Expect(std::size_t count) const;

 private:
  const VARIANT& At(std::size_t i) const;
  // Argument i converted to type into out, which the caller clears.
  void Coerced(std::size_t i, VARTYPE type, VARIANT& out) const;
  const DISPPARAMS& params_;
};

// Result helpers; each sets the whole VARIANT, and a null result takes
// nothing (a caller that wants no result).
void SetString(VARIANT* result, const std::string& utf8);
void SetInt16(VARIANT* result, std::int16_t value);
void SetInt32(VARIANT* result, std::int32_t value);
void SetDouble(VARIANT* result, double value);
// Takes over the object's reference.
void SetObject(VARIANT* result, IDispatch* object);

// Gives result the type the server answers in: an integer in the type asked
// (one that does not fit stays as it was), a number as its text, or any
// value by reference, in memory that the marshalling of the answer frees.
void Reshape(AnswerType type, VARIANT* result);

}  // namespace quorvane::sim::com
