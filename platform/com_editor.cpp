#include "platform/com_editor.h"

#include <objbase.h>
#include <oleauto.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "host/failure.h"
#include "platform/com_dispatch.h"
#include "platform/com_failure.h"
#include "platform/com_text.h"
#include "platform/win_text.h"

namespace quorvane::platform {
namespace {

using com::ComPtr;
using com::DispIdCache;
using com::Kind;
using com::Session;
using Limit = std::chrono::milliseconds;
using SessionPtr = std::shared_ptr<Session>;

// An argument as it waits to be made into a VARIANT on the editor thread.
struct ArgValue {
  bool isString = false;
  std::string text;
  std::int16_t number = 0;
};
ArgValue Text(std::string s) { return {true, std::move(s), 0}; }
ArgValue Short(std::int16_t n) { return {false, {}, n}; }

std::vector<com::Arg> MakeArgs(const std::vector<ArgValue>& values) {
  std::vector<com::Arg> args;
  args.reserve(values.size());
  for (const ArgValue& v : values) {
    args.push_back(v.isString ? com::Arg::ByRefString(v.text) : com::Arg::Int16(v.number));
  }
  return args;
}

// Takes the object out of a result; the caller owns the reference.
IDispatch* TakeObject(const VARIANT& v) { return com::ToDispatch(v).release(); }

// One object of the editor, given back when the handle goes.
class Handle {
 public:
  Handle(SessionPtr session, IDispatch* object, Kind kind, bool owned = true)
      : session_(std::move(session)), object_(object), kind_(kind), owned_(owned) {}
  ~Handle() {
    if (owned_) session_->Release(object_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

 protected:
  // Reads a member (or calls a method) and converts the result on the editor
  // thread, where it was made.
  template <typename Convert>
  auto Read(const char* name, Limit limit, Convert convert, std::vector<ArgValue> args = {}) {
    IDispatch* object = Object();
    const Kind kind = kind_;
    return session_->Run(limit, [=](DispIdCache& ids) {
      const std::vector<com::Arg> made = MakeArgs(args);
      com::Variant result;
      com::Invoke(*object, ids.Find(*object, kind, name), com::kGet, made, result.get());
      return convert(*result);
    });
  }

  void CallMethod(const char* name, Limit limit, std::vector<ArgValue> args = {}) {
    IDispatch* object = Object();
    const Kind kind = kind_;
    session_->Run(limit, [=](DispIdCache& ids) {
      const std::vector<com::Arg> made = MakeArgs(args);
      com::Variant result;
      com::Invoke(*object, ids.Find(*object, kind, name), com::kGet, made, result.get());
    });
  }

  void Put(const char* name, Limit limit, ArgValue value) {
    IDispatch* object = Object();
    const Kind kind = kind_;
    session_->Run(limit, [=](DispIdCache& ids) {
      const std::vector<com::Arg> made = MakeArgs({value});
      com::PutProperty(*object, ids.Find(*object, kind, name), made.front());
    });
  }

  const SessionPtr& session() const { return session_; }
  Limit ordinary() const { return session_->timeouts().ordinary; }
  Limit files() const { return session_->timeouts().files; }
  Limit liveness() const { return session_->timeouts().liveness; }

  IDispatch* Object() const {
    // A broken session fails before it looks at anything, as Run would.
    if (session_->broken()) throw Failure(com::kUnavailable, com::kUnavailableText);
    if (!object_) throw Failure::ObjectMissing();
    return object_;
  }

 private:
  SessionPtr session_;
  IDispatch* object_;
  Kind kind_;
  bool owned_;
};

constexpr auto AsString = [](const VARIANT& v) { return com::ToString(v); };
constexpr auto AsInt32 = [](const VARIANT& v) { return com::ToInt32(v); };
constexpr auto AsInt16 = [](const VARIANT& v) { return com::ToInt16(v); };
constexpr auto AsDouble = [](const VARIANT& v) { return com::ToDouble(v); };

class ComVia final : public host::Via, Handle {
 public:
  ComVia(SessionPtr session, IDispatch* via, bool owned)
      : Handle(std::move(session), via, Kind::Via, owned) {}
  std::string Name() override { return Read("Name", ordinary(), AsString); }
  std::int32_t StartLayer() override { return Read("StartLayer", ordinary(), AsInt32); }
  std::int32_t EndLayer() override { return Read("EndLayer", ordinary(), AsInt32); }
  double DrillSize() override { return Read("DrillSize", ordinary(), AsDouble); }
  double PositionX() override { return Read("PositionX", ordinary(), AsDouble); }
  double PositionY() override { return Read("PositionY", ordinary(), AsDouble); }
};

// The vias of one IEnumVARIANT::Next, given back together once read.
class ViaBatch {
 public:
  ViaBatch(SessionPtr session, std::vector<IDispatch*> vias)
      : session_(std::move(session)), vias_(std::move(vias)) {}
  ~ViaBatch() {
    for (IDispatch* via : vias_) session_->Release(via);
  }
  ViaBatch(const ViaBatch&) = delete;
  ViaBatch& operator=(const ViaBatch&) = delete;
  const std::vector<IDispatch*>& vias() const { return vias_; }
  // Hands the references over to their own handles.
  std::vector<IDispatch*> release() { return std::exchange(vias_, {}); }

 private:
  SessionPtr session_;
  std::vector<IDispatch*> vias_;
};

// The editor's enumerator of one collection, read a batch at a time.
class ViaEnumerator {
 public:
  ViaEnumerator(SessionPtr session, IEnumVARIANT* enumerator)
      : session_(std::move(session)), enumerator_(enumerator) {}
  ~ViaEnumerator() { session_->Release(enumerator_); }
  ViaEnumerator(const ViaEnumerator&) = delete;
  ViaEnumerator& operator=(const ViaEnumerator&) = delete;

  // An empty batch once the enumeration is over.
  ViaBatch Next() {
    if (done_) return ViaBatch(session_, {});
    IEnumVARIANT* e = enumerator_;
    std::vector<IDispatch*> vias =
        session_->Run(session_->timeouts().ordinary, [e](DispIdCache&) {
          std::array<com::Variant, com::kViaBatch> fetched;
          VARIANT raw[com::kViaBatch];
          for (VARIANT& v : raw) ::VariantInit(&v);
          ULONG got = 0;
          const HRESULT hr = e->Next(com::kViaBatch, raw, &got);
          // Owned before anything can throw, so each element is cleared once.
          for (ULONG i = 0; i < got && i < com::kViaBatch; ++i) *fetched[i].get() = raw[i];
          if (FAILED(hr)) throw com::Translate(hr, nullptr);
          std::vector<IDispatch*> out;
          out.reserve(got);
          try {
            for (ULONG i = 0; i < got; ++i) out.push_back(TakeObject(*fetched[i]));
          } catch (...) {
            for (IDispatch* via : out) via->Release();
            throw;
          }
          return out;
        });
    done_ = vias.size() < com::kViaBatch;
    return ViaBatch(session_, std::move(vias));
  }

 private:
  SessionPtr session_;
  IEnumVARIANT* enumerator_;
  bool done_ = false;
};

class ComViaCollection final : public host::ViaCollection, Handle {
 public:
  ComViaCollection(SessionPtr session, IDispatch* vias)
      : Handle(std::move(session), vias, Kind::ViaCollection) {}

  std::int32_t Count() override { return Read("Count", ordinary(), AsInt32); }

  std::vector<std::shared_ptr<host::Via>> Items() override {
    ViaEnumerator enumerator = Enumerate();
    std::vector<std::shared_ptr<host::Via>> items;
    for (;;) {
      ViaBatch batch = enumerator.Next();
      if (batch.vias().empty()) return items;
      items.reserve(items.size() + batch.vias().size());
      const std::vector<IDispatch*> vias = batch.release();
      for (std::size_t i = 0; i < vias.size(); ++i) {
        try {
          items.push_back(std::make_shared<ComVia>(session(), vias[i], true));
        } catch (...) {
          for (std::size_t j = i; j < vias.size(); ++j) session()->Release(vias[j]);
          throw;
        }
      }
    }
  }

  void ForEach(const std::function<bool(host::Via&)>& visit) override {
    ViaEnumerator enumerator = Enumerate();
    for (;;) {
      const ViaBatch batch = enumerator.Next();
      if (batch.vias().empty()) return;
      for (IDispatch* object : batch.vias()) {
        ComVia via(session(), object, false);
        if (!visit(via)) return;
      }
    }
  }

 private:
  ViaEnumerator Enumerate() {
    IDispatch* object = Object();
    IEnumVARIANT* enumerator = session()->Run(ordinary(), [object](DispIdCache&) {
      com::Variant result;
      // _NewEnum has its fixed DISPID in every collection; no lookup needed.
      com::Invoke(*object, DISPID_NEWENUM, com::kGet, {}, result.get());
      const VARIANT& v = *result;
      IUnknown* unknown = v.vt == VT_UNKNOWN    ? v.punkVal
                          : v.vt == VT_DISPATCH ? v.pdispVal
                                                : nullptr;
      if (!unknown) throw Failure::TypeMismatch();
      IEnumVARIANT* e = nullptr;
      const HRESULT hr = unknown->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
      if (FAILED(hr)) throw com::Translate(hr, nullptr);
      return e;
    });
    return ViaEnumerator(session(), enumerator);
  }
};

class ComDesign final : public host::Design, Handle {
 public:
  ComDesign(SessionPtr session, IDispatch* design)
      : Handle(std::move(session), design, Kind::Design) {}

  std::string FullName() override { return Read("FullName", ordinary(), AsString); }
  std::string Name() override { return Read("Name", ordinary(), AsString); }
  std::int32_t ElectricalLayerCount() override {
    return Read("ElectricalLayerCount", ordinary(), AsInt32);
  }
  std::int16_t unit() override { return Read("unit", ordinary(), AsInt16); }
  void setUnit(std::int16_t code) override { Put("unit", ordinary(), Short(code)); }

  std::shared_ptr<host::ViaCollection> Vias() override {
    IDispatch* vias = Read("Vias", ordinary(), TakeObject);
    return Own<ComViaCollection>(vias);
  }

  std::string LayerName(std::int16_t n) override {
    IDispatch* design = Object();
    return session()->Run(ordinary(), [design, n](DispIdCache& ids) {
      com::Variant layerResult;
      const std::vector<com::Arg> index = MakeArgs({Short(n)});
      com::Invoke(*design, ids.Find(*design, Kind::Design, "Layers"), com::kGet, index,
                  layerResult.get());
      const ComPtr<IDispatch> layer = com::ToDispatch(*layerResult);
      if (!layer) throw Failure::ObjectMissing();
      com::Variant name;
      com::Invoke(*layer.get(), ids.Find(*layer.get(), Kind::Layer, "Name"), com::kGet, {},
                  name.get());
      return com::ToString(*name);
    });
  }

  void ExportASCII(const std::string& path, std::int16_t flags) override {
    CallMethod("ExportASCII", files(), {Text(path), Short(flags)});
  }
  void ImportNetList(const std::string& path) override {
    CallMethod("ImportNetList", files(), {Text(path)});
  }

 private:
  template <typename T>
  std::shared_ptr<T> Own(IDispatch* object) {
    try {
      return std::make_shared<T>(session(), object);
    } catch (...) {
      session()->Release(object);
      throw;
    }
  }
};

class ComApplication final : public host::Application, Handle {
 public:
  ComApplication(SessionPtr session, IDispatch* app)
      : Handle(std::move(session), app, Kind::Application) {}

  std::string Name() override { return Read("Name", liveness(), AsString); }
  std::string GetConfigParamString(const std::string& section, const std::string& key,
                                   const std::string& fallback) override {
    return Read("GetConfigParamString", ordinary(), AsString,
                {Text(section), Text(key), Text(fallback)});
  }
  void lockserver() override { CallMethod("lockserver", ordinary()); }
  void unlockserver() override { CallMethod("unlockserver", ordinary()); }

  std::shared_ptr<host::Design> ActiveDocument() override {
    IDispatch* design = Read("ActiveDocument", ordinary(), TakeObject);
    try {
      return std::make_shared<ComDesign>(session(), design);
    } catch (...) {
      session()->Release(design);
      throw;
    }
  }
};

// Finds the running editor and takes its application object.
IDispatch* FindApplication(DispIdCache& ids) {
  CLSID clsid{};
  const std::wstring progId = WideFromUtf8(host::kProgId);
  HRESULT hr = ::CLSIDFromProgID(progId.c_str(), &clsid);
  if (FAILED(hr)) throw com::TranslateAttach(hr);
  ComPtr<IUnknown> running;
  hr = ::GetActiveObject(clsid, nullptr, running.out());
  if (FAILED(hr)) throw com::TranslateAttach(hr);
  ComPtr<IDispatch> attached;
  hr = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(attached.out()));
  if (FAILED(hr)) throw com::TranslateAttach(hr);
  com::Variant app;
  com::Invoke(*attached.get(), ids.Find(*attached.get(), Kind::Application, "Application"),
              com::kGet, {}, app.get());
  ComPtr<IDispatch> application = com::ToDispatch(*app);
  if (!application) throw Failure::ObjectMissing();
  return application.release();
}

}  // namespace

std::shared_ptr<host::Application> AttachComEditor(com::Timeouts timeouts) {
  auto session = std::make_shared<Session>(timeouts);
  IDispatch* app = nullptr;
  try {
    app = session->Run(timeouts.liveness, [](DispIdCache& ids) { return FindApplication(ids); });
  } catch (const Failure& f) {
    // The editor vanishing while it was being found is no editor to attach.
    if (f.number() == com::kUnavailable) throw Failure(com::kNoEditor, com::kNoEditorText);
    throw;
  }
  try {
    return std::make_shared<ComApplication>(session, app);
  } catch (...) {
    session->Release(app);
    throw;
  }
}

}  // namespace quorvane::platform
