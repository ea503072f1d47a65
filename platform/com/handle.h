#pragma once
// The pieces every object of the COM client is made of: arguments as they
// wait for the editor thread, one member read as one job there, and the
// handle that gives an object of the editor back when it goes.

// First: the other Windows headers need what it defines.
#include <windows.h>

#include <oaidl.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/com/dispatch.h"
#include "platform/com/failure.h"
#include "platform/com/session.h"

namespace quorvane::platform::com {

using Limit = std::chrono::milliseconds;
using SessionPtr = std::shared_ptr<Session>;

// An argument as it waits to be made into a VARIANT on the editor thread.
struct ArgValue {
  bool isString = false;
  std::string text;
  std::int16_t number = 0;
};
inline ArgValue Text(std::string s) { return {true, std::move(s), 0}; }
inline ArgValue Short(std::int16_t n) { return {false, {}, n}; }

inline std::vector<Arg> MakeArgs(const std::vector<ArgValue>& values) {
  std::vector<Arg> args;
  args.reserve(values.size());
  for (const ArgValue& v : values) {
    args.push_back(v.isString ? Arg::ByRefString(v.text) : Arg::Int16(v.number));
  }
  return args;
}

// Takes the object out of a result; the caller owns the reference.
inline IDispatch* TakeObject(const VARIANT& v) { return ToDispatch(v).release(); }

// Reads a member of object (or calls a method) and converts the result on
// the editor thread, where it was made. Everything is captured by value: a
// call given up on may still run after the caller has gone.
template <typename Convert>
auto ReadMember(Session& session, IDispatch* object, Kind kind, const char* name, Limit limit,
                Convert convert, std::vector<ArgValue> args = {}) {
  return session.Run(limit, [=](DispIdCache& ids) {
    const std::vector<Arg> made = MakeArgs(args);
    Variant result;
    Invoke(*object, ids.Find(*object, kind, name), kGet, made, result.get());
    try {
      return convert(*result);
    } catch (const Failure& f) {
      if (f.number() != err::kTypeMismatch) throw;
      throw MismatchOf(*result, name);
    }
  });
}

// A broken session fails before it looks at anything, as Run would.
inline void ExpectUsable(const Session& session, IDispatch* object) {
  if (session.broken()) throw Failure::EditorUnavailable();
  if (!object) throw Failure::ObjectMissing();
}

// One object of the editor, given back when the handle goes.
class Handle {
 public:
  Handle(SessionPtr session, IDispatch* object, Kind kind)
      : session_(std::move(session)), object_(object), kind_(kind) {}
  ~Handle() { session_->Release(object_); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

 protected:
  // Reads a member (or calls a method) and converts the result on the editor
  // thread, where it was made.
  template <typename Convert>
  auto Read(const char* name, Limit limit, Convert convert, std::vector<ArgValue> args = {}) {
    return ReadMember(*session_, Object(), kind_, name, limit, convert, std::move(args));
  }

  void CallMethod(const char* name, Limit limit, std::vector<ArgValue> args = {}) {
    IDispatch* object = Object();
    const Kind kind = kind_;
    session_->Run(limit, [=](DispIdCache& ids) {
      const std::vector<Arg> made = MakeArgs(args);
      Variant result;
      Invoke(*object, ids.Find(*object, kind, name), kGet, made, result.get());
    });
  }

  void Put(const char* name, Limit limit, ArgValue value) {
    IDispatch* object = Object();
    const Kind kind = kind_;
    session_->Run(limit, [=](DispIdCache& ids) {
      const std::vector<Arg> made = MakeArgs({value});
      PutProperty(*object, ids.Find(*object, kind, name), made.front());
    });
  }

  // CallMethod and Put for the members that put the editor back: they still
  // reach an editor whose session broke (Session::RunOrQueue).
  void CallRestoring(const char* name, Limit limit) {
    IDispatch* object = ObjectEvenIfBroken();
    const Kind kind = kind_;
    session_->RunOrQueue(limit, [=](DispIdCache& ids) {
      Variant result;
      Invoke(*object, ids.Find(*object, kind, name), kGet, {}, result.get());
    });
  }

  void PutRestoring(const char* name, Limit limit, ArgValue value) {
    IDispatch* object = ObjectEvenIfBroken();
    const Kind kind = kind_;
    session_->RunOrQueue(limit, [=](DispIdCache& ids) {
      const std::vector<Arg> made = MakeArgs({value});
      PutProperty(*object, ids.Find(*object, kind, name), made.front());
    });
  }

  const SessionPtr& session() const { return session_; }
  Limit ordinary() const { return session_->timeouts().ordinary; }
  Limit files() const { return session_->timeouts().files; }
  Limit liveness() const { return session_->timeouts().liveness; }

  IDispatch* Object() const {
    ExpectUsable(*session_, object_);
    return object_;
  }

  IDispatch* ObjectEvenIfBroken() const {
    if (!object_) throw Failure::ObjectMissing();
    return object_;
  }

 private:
  SessionPtr session_;
  IDispatch* object_;
  Kind kind_;
};

inline constexpr auto AsString = [](const VARIANT& v) { return ToString(v); };
inline constexpr auto AsInt32 = [](const VARIANT& v) { return ToInt32(v); };
inline constexpr auto AsInt16 = [](const VARIANT& v) { return ToInt16(v); };
inline constexpr auto AsDouble = [](const VARIANT& v) { return ToDouble(v); };

}  // namespace quorvane::platform::com
