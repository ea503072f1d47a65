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
#include <string>

#include "sim/com/server_state.h"

namespace quorvane::sim::com {

struct Member {
  const wchar_t* name;
  DISPID id;
};

// The arguments of one Invoke in their written order, converted on request
// as the editor's automation layer converts them (a string may come by
// value or by reference, a number in any integer or floating type).
class Args {
 public:
  explicit Args(const DISPPARAMS& params) : params_(params) {}
  std::size_t size() const { return params_.cArgs - params_.cNamedArgs; }
  // Throw BadArgument.
  std::string String(std::size_t i) const;
  std::int16_t Int16(std::size_t i) const;
  std::int32_t Int32(std::size_t i) const;
  bool Bool(std::size_t i) const;
  // The value of a property put.
  const VARIANT& PutValue() const;
  // Refuses any other number of arguments with DISP_E_BADPARAMCOUNT.
  void Expect(std::size_t count) const;

 private:
  const VARIANT& At(std::size_t i) const;
  const DISPPARAMS& params_;
};

// Thrown by a member for an Invoke that breaks the calling rules.
struct BadCall {
  HRESULT hr;
  UINT argument = 0;
};

// Result helpers; each sets the whole VARIANT.
void SetString(VARIANT* result, const std::string& utf8);
void SetInt16(VARIANT* result, std::int16_t value);
void SetInt32(VARIANT* result, std::int32_t value);
void SetDouble(VARIANT* result, double value);
// Takes over the object's reference.
void SetObject(VARIANT* result, IDispatch* object);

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
