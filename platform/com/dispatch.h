#pragma once
// Late-bound calls through IDispatch, as the editor's macro language makes
// them. Everything here runs on the editor thread (platform/com/thread.h).

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/com/text.h"

namespace quorvane::platform::com {

// An owned interface pointer, released on every path.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(T* adopted) : p_(adopted) {}
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T** out() {
    reset();
    return &p_;
  }
  T* release() { return std::exchange(p_, nullptr); }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

// An owned VARIANT, cleared on every path.
class Variant {
 public:
  Variant() { ::VariantInit(&v_); }
  ~Variant() { ::VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }

 private:
  VARIANT v_;
};

// One argument as the macro language passes it: strings by reference
// (VT_BYREF|VT_BSTR, the string owned here), small integers as VT_I2.
class Arg {
 public:
  static Arg ByRefString(const std::string& utf8);
  static Arg Int16(std::int16_t value);
  static Arg Int32(std::int32_t value);
  static Arg Bool(bool value);

  Arg(Arg&&) noexcept;
  Arg& operator=(Arg&&) = delete;
  Arg(const Arg&) = delete;
  ~Arg();

  VARIANT value() const;

 private:
  Arg() = default;
  VARTYPE type_ = VT_EMPTY;
  std::int32_t number_ = 0;
  BSTR text_ = nullptr;  // the string a by-reference argument points at
};

// The kinds of object the editor hands out; a member's DISPID is looked up
// once per kind and kept, since each lookup is a round trip of its own.
enum class Kind { Application, Design, ViaCollection, Via, Layer };

class DispIdCache {
 public:
  // Throws 438 when the object does not know the name.
  DISPID Find(IDispatch& object, Kind kind, const char* name);
  std::size_t lookups() const { return lookups_; }

 private:
  std::map<std::pair<Kind, std::string>, DISPID> ids_;
  std::size_t lookups_ = 0;
};

// Flags of a read or a method call: Basic cannot tell the two apart either.
inline constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// One IDispatch::Invoke; a failure is thrown as the Failure it stands for.
void Invoke(IDispatch& object, DISPID id, WORD flags, const std::vector<Arg>& args,
            VARIANT* result);
void PutProperty(IDispatch& object, DISPID id, const Arg& value);

// Results, converted as the macro language would store them; a value that
// does not convert is 13 "Type mismatch".
std::string ToString(const VARIANT& v);
std::int32_t ToInt32(const VARIANT& v);
std::int16_t ToInt16(const VARIANT& v);
double ToDouble(const VARIANT& v);
// The 13 of a result of member that did not convert, naming the member and
// what it answered.
Failure MismatchOf(const VARIANT& v, const char* member);
// The object a result holds; null for Nothing. A result that is no object is 13.
ComPtr<IDispatch> ToDispatch(const VARIANT& v);

}  // namespace quorvane::platform::com
